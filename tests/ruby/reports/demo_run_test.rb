require_relative '../test_helper'
require 'open3'

# The README's sample run (host_sim/demo.rb) as a user starts it from a fresh checkout, on a copy of
# host_sim so that the checkout's out/ stays as it is: with the folder variables set to folders not made
# yet it makes the report and prints where it is, and a run that fails says why on the terminal.
class DemoRunTest < Minitest::Test
  FOLDER_VARIABLES = %w[ZLN_APPDATA ZLN_LOCALAPPDATA ZLN_DOCUMENTS ZLN_REGISTRY ZLN_TEMP].freeze

  def setup
    @root = Dir.mktmpdir('demo', ZLN_TEST_ROOT)
    FileUtils.cp_r(File.join(ZlnTestEnv::SOURCE_DIR, 'host_sim'), @root)
  end

  def run_demo
    folders = File.join(@root, 'folders')
    environment = FOLDER_VARIABLES.to_h { |name| [name, File.join(folders, name.delete_prefix('ZLN_').downcase)] }
    Open3.capture3(environment, RbConfig.ruby, File.join(@root, 'host_sim', 'demo.rb'), ZlnTestEnv::BUILD_DIR)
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
    assert File.file?(File.join(@root, 'out', '.demo', 'trace.txt')), 'the trace log is kept under out/.demo'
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
