require_relative '../test_helper'
require 'open3'

# The README's sample run (host_sim/demo.rb, and `./run demo`) as a user starts it from a fresh checkout,
# on a copy of host_sim so that the checkout's out/ stays as it is: with the folder variables set to
# folders not made yet it makes the report and prints where it is, and a run that fails says why on the
# terminal.
class DemoRunTest < Minitest::Test
  FOLDER_VARIABLES = %w[ZLN_APPDATA ZLN_LOCALAPPDATA ZLN_DOCUMENTS ZLN_REGISTRY ZLN_TEMP].freeze

  def setup
    @root = Dir.mktmpdir('demo', ZLN_TEST_ROOT)
    FileUtils.cp_r(File.join(ZlnTestEnv::SOURCE_DIR, 'host_sim'), @root)
  end

  # The five folders below `folders`, which is taken as it is (relative ones against the run's folder).
  def folder_environment(folders)
    FOLDER_VARIABLES.to_h { |name| [name, File.join(folders, name.delete_prefix('ZLN_').downcase)] }
  end

  def run_demo(environment = folder_environment(File.join(@root, 'folders')), chdir: @root)
    Open3.capture3(environment, RbConfig.ruby, File.join(@root, 'host_sim', 'demo.rb'), ZlnTestEnv::BUILD_DIR,
                   chdir: chdir)
  end

  # `./run demo` of a copy of the checkout's entry script beside the copied host_sim. Its package check and
  # its build are stood in for (the copy has nothing to build, and the tests' build is the one it runs
  # with), so what runs is the script's own handling of the environment and then the sample.
  def run_entry_script_demo(environment, chdir:)
    FileUtils.cp(File.join(ZlnTestEnv::SOURCE_DIR, 'run'), @root)
    File.symlink(ZlnTestEnv::BUILD_DIR, File.join(@root, 'build'))
    bin = File.join(@root, 'bin')
    Dir.mkdir(bin)
    { 'cmake' => 'exit 0', 'dpkg-query' => "echo 'install ok installed'" }.each do |name, body|
      File.write(File.join(bin, name), "#!/bin/sh\n#{body}\n")
      File.chmod(0o755, File.join(bin, name))
    end
    environment = environment.merge('PATH' => "#{bin}:#{ENV['PATH']}", 'ASAN' => nil)
    Open3.capture3(environment, File.join(@root, 'run'), 'demo', chdir: chdir)
  end

  def test_with_the_folder_variables_set_it_makes_the_report_and_prints_its_path
    stdout, stderr, status = run_demo
    assert status.success?, "the run failed: #{stderr}"
    pdf = File.join(@root, 'out', 'garden_shed_kit_parts.pdf')
    assert_equal ["PDF: #{pdf}", "CSV: #{File.join(@root, 'out', 'garden_shed_kit_parts.csv')}"], stdout.lines.map(&:chomp)
    _checked, status = Open3.capture2e('qpdf', '--check', pdf)
    assert status.success?, 'the PDF is whole'
    text, = Open3.capture2('pdftotext', '-layout', pdf, '-')
    ['Garden Shed Kit - Parts and Prices', 'Parts list of', 'Prepared with Tarnplan'].each { |part| assert_includes text, part }
    assert_match(/Part\s+Position\s+Material\s+Size\s+Price\n\s*Wall Panel\s+Front\s+Cedar/, text,
                 "the sample's own columns")
    assert File.file?(File.join(@root, 'out', '.demo', 'trace.txt')), 'the trace log is kept under out/.demo'
  end

  # Relative folders are the run's current folder's, for every file of the report: the work folder's
  # files, which the library opens through its own folder-relative names, and the converter's; whether
  # the sample is run itself or by `./run demo`, which moves to the checkout before it runs it.
  def test_relative_folder_variables_name_folders_below_the_current_folder
    %i[sample entry_script].each { |how| check_relative_folders(how) }
  end

  def check_relative_folders(how)
    here = File.join(@root, "here-#{how}")
    Dir.mkdir(here)
    relative = "rel-#{File.basename(@root)}"
    environment = folder_environment(relative)
    run = how == :sample ? method(:run_demo) : method(:run_entry_script_demo)
    stdout, stderr, status = run.call(environment, chdir: here)
    assert status.success?, "#{how}: the run failed: #{stderr}"
    assert_equal 2, stdout.lines.grep(/\A(PDF|CSV): /).size, "#{how}: #{stdout}"
    folders = File.join(here, relative)
    work = Dir[File.join(folders, 'appdata', 'Tarnplan', 'PDF_Data', 'report-*')]
    assert_equal 1, work.size, "#{how}: the report's work folder is below the folder given"
    %w[ZLN_tplan_args.txt ZLN_tplan_temp.rtf ZLN_tplan_report_attrs.csv].each do |name|
      assert File.file?(File.join(work.first, name)), "#{name} is in the work folder under the folder given"
    end
    assert File.file?(File.join(folders, 'registry', 'HKEY_CURRENT_USER.txt'))
    assert File.file?(File.join(folders, 'temp', "zln-#{Process.uid}", 'ZLN_tplan_report_attrs.csv'))
    # Not below the library's folder, nor the sample's, nor the checkout.
    [ZlnTestEnv::LIB_DIR, File.join(@root, 'host_sim'), @root, ZlnTestEnv::SOURCE_DIR].each do |other|
      refute File.exist?(File.join(other, relative)), "nothing is made below #{other}"
    end
  end

  # A temporary folder that cannot be made is no other window's report to wait two minutes for: the run
  # ends at once and says on the terminal which folder and why.
  def test_a_temporary_folder_that_cannot_be_made_ends_the_run_at_once_with_its_reason
    blocker = File.join(@root, 'a_file')
    File.write(blocker, '')
    environment = folder_environment(File.join(@root, 'folders')).merge('ZLN_TEMP' => File.join(blocker, 'temp'))
    started = Process.clock_gettime(Process::CLOCK_MONOTONIC)
    stdout, stderr, status = run_demo(environment)
    elapsed = Process.clock_gettime(Process::CLOCK_MONOTONIC) - started
    refute status.success?
    assert_empty stdout
    assert_includes stderr, "#{blocker}/temp/ZLN_tplan_report_handover.lock: Not a directory"
    refute_match(/Another SketchUp window/, stderr)
    assert_operator elapsed, :<, 60, "no wait for another window's report, which gives up after two minutes"
  end

  def test_an_application_data_folder_that_cannot_be_made_is_named_with_its_reason
    blocker = File.join(@root, 'a_file')
    File.write(blocker, '')
    environment = folder_environment(File.join(@root, 'folders')).merge('ZLN_APPDATA' => File.join(blocker, 'data'))
    stdout, stderr, status = run_demo(environment)
    refute status.success?
    assert_empty stdout
    assert_includes stderr, 'no report was made'
    log = File.read(File.join(@root, 'out', '.demo', 'trace.txt'))
    assert_includes log, "Cannot make the report's work folder in: #{blocker}/data/Tarnplan/PDF_Data: Not a directory"
  end

  def test_a_run_that_fails_says_why_on_the_terminal
    model = File.join(@root, 'host_sim', 'models', 'garden_shed_kit.json')
    File.delete(model)
    Dir.mkdir(model) # a model that cannot be read
    stdout, stderr, status = run_demo
    refute status.success?
    assert_empty stdout
    assert_match(/Is a directory.*garden_shed_kit\.json/, stderr)
  end
end
