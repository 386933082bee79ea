require_relative '../test_helper'

# Metafile pictures that the library's image calls read are played in a child process within limits of
# the system: a picture that would ask for minutes and gigabytes leaves the user's process answering
# within seconds and small, the picture named on the error stream; a good metafile reads as it did (its
# pixels through the child are those played in the process, tests/unit/gfx/metafile/player_child_test.cpp).
# The image tools read no metafile at all: they answer false at once. Each case runs in a child
# interpreter, whose own peak memory it reports.
class MetafilePicturesTest < Minitest::Test
  SCRIPT = File.join(ZlnTestEnv::SOURCE_DIR, 'tests/fixtures/metafile/make_child_limit_fixtures.py')

  CALLS = <<~RUBY
    dll = ZLN_Tarnplan.new
    dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
    record = Struct.new(:width, :height, :xmin, :ymin, :xmax, :ymax).new
    # Processor time, the player child's among it (reaped, so counted in the children's time).
    cpu = -> { t = Process.times; t.utime + t.stime + t.cutime + t.cstime }
    started = cpu.call
    answers = [dll.dll_call_get_image_data(PATH, 'width'), dll.dll_call_get_image_data(PATH, 'height'),
               dll.dll_call_get_image_size(PATH, record), record.to_a]
    cpu_seconds = cpu.call - started
    peak_kb = File.read('/proc/self/status')[/VmHWM:\\s*(\\d+)/, 1].to_i
    p(answers + [cpu_seconds, peak_kb])
  RUBY

  def teardown
    ENV.delete('ZLN_TEST_METAFILE_CHILD_LIMITS')
  end

  def read_in_child(path, env: {})
    out, err, status = ZlnTestEnv.run_child("PATH = #{path.inspect}\n#{CALLS}", library: 'ZLN_Tarnplan_20_2010', env: env)
    assert status.success?, err
    [eval(out.lines.last), err] # rubocop:disable Security/Eval
  end

  def test_a_picture_of_ten_thousand_region_rectangles_answers_within_seconds_and_stays_small
    system('python3', SCRIPT, ZLN_TEST_ROOT, 'region_rectangles.emf', exception: true)
    # The child's processor time lowered to a second, that the test is quick; the defaults take some seconds.
    ENV['ZLN_TEST_METAFILE_CHILD_LIMITS'] = 'cpu_s=1'
    (width, height, found, _box, cpu_seconds, peak_kb), err = read_in_child(File.join(ZLN_TEST_ROOT, 'region_rectangles.emf'))
    ENV.delete('ZLN_TEST_METAFILE_CHILD_LIMITS')
    assert_operator cpu_seconds, :<, 5, err
    assert_operator peak_kb, :<, 200 * 1024, 'the player ran in a process of its own'
    assert_match(/^Metafile picture (is drawn only in part|is left out|cannot be drawn): /, err)
    refute found, 'the image tools read no metafile'
    assert_equal [384, 240], [width, height], 'what was drawn keeps the picture\'s size' if width
    assert_nil height unless width
  end

  # An installation without a player that can run: the call answers as a failed load, and the trace
  # names the player and the system's reason.
  def test_a_player_that_cannot_be_started_fails_the_load_and_says_why
    path = File.join(ZlnTestEnv::SOURCE_DIR, 'tests/fixtures/metafile/shapes.emf')
    { 'missing' => 'No such file or directory', 'not_executable' => 'Permission denied' }.each do |kind, why|
      # The player is found beside the core library: copies of the platform libraries, loaded first.
      libs = File.join(ZLN_TEST_ROOT, "player_#{kind}")
      FileUtils.mkdir_p(libs)
      %w[libzln_platform_core.so libzln_platform.so].each { |name| FileUtils.cp(File.join(ZlnTestEnv::LIB_DIR, name), libs) }
      player = File.join(libs, 'zln_metafile_player')
      if kind == 'not_executable'
        FileUtils.cp(File.join(ZlnTestEnv::LIB_DIR, 'zln_metafile_player'), player)
        File.chmod(0o644, player)
      end
      (width, height, found, _box, _cpu, _peak), err = read_in_child(path, env: { 'LD_LIBRARY_PATH' => libs })
      assert_equal [nil, nil, false], [width, height, found], "#{kind}: #{err}"
      assert_includes err, "Image not read: #{path}: the metafile picture is left out: the metafile player " \
                           "#{player} cannot be started: #{why}"
    end
  end

  def test_a_good_metafile_gives_its_size_and_pixels
    path = File.join(ZlnTestEnv::SOURCE_DIR, 'tests/fixtures/metafile/shapes.emf')
    (width, height, found, _box, _seconds, _peak), err = read_in_child(path)
    assert_equal [384, 240, false], [width, height, found], err
    refute_match(/Metafile picture/, err)
  end

  # A host that closed its standard input: the descriptors made for the player take the lowest numbers,
  # 0 among them, and are still handed to it whole. (Ruby's own close keeps descriptors 0 to 2 open.)
  def test_a_host_without_standard_input_reads_its_metafile
    path = File.join(ZlnTestEnv::SOURCE_DIR, 'tests/fixtures/metafile/shapes.emf')
    close = "require 'fiddle'\n" \
            "Fiddle::Function.new(Fiddle.dlopen(nil)['close'], [Fiddle::TYPE_INT], Fiddle::TYPE_INT).call(0)\n"
    out, err, status = ZlnTestEnv.run_child("#{close}PATH = #{path.inspect}\n#{CALLS}", library: 'ZLN_Tarnplan_20_2010')
    assert status.success?, err
    assert_equal [384, 240], eval(out.lines.last)[0, 2], err # rubocop:disable Security/Eval
    refute_match(/Metafile picture/, err)
  end
end
