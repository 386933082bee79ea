require_relative '../test_helper'

# A signal that arrives while the library works is acted on as the signal's default action says, unless a
# script traps it. Ruby turns an untrapped SIGTERM into an exception at the next Ruby code it runs, which is
# often code the library called and protects (a command of the extension's scripts, a member writer); the
# library must not take that exception for a failed call and go on. Each case runs in a child interpreter
# that sends the signal to itself from such code.
class SignalsTest < Minitest::Test
  PRELUDE = <<~RUBY
    dll = ZLN_Tarnplan.new
    dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
    $stdout.sync = true
  RUBY

  CASES = {
    'a command of the scripts' => <<~RUBY,
      def clear_place_adjacent_observers = Process.kill('TERM', Process.pid)
      dll.dll_call_reload_selection
    RUBY
    'a member writer the library calls' => <<~RUBY,
      record = Object.new
      %w[width height xmin ymin xmax ymax].each { |m| record.define_singleton_method("\#{m}=") { |_| Process.kill('TERM', Process.pid) } }
      dll.dll_call_get_image_size(File.join(HostSim::MODELS_DIR, 'model_view.png'), record)
    RUBY
    'an interrupt from the keyboard' => <<~RUBY
      def clear_place_adjacent_observers = Process.kill('INT', Process.pid)
      dll.dll_call_reload_selection
    RUBY
  }.freeze

  def test_an_untrapped_signal_ends_the_process_as_its_default_action_does
    CASES.each do |what, code|
      out, _err, status = ZlnTestEnv.run_child("#{PRELUDE}puts 'before'\n#{code}puts 'still running'\n",
                                               library: 'ZLN_Tarnplan_20_2010')
      signal = what.include?('keyboard') ? 'INT' : 'TERM'
      assert_equal Signal.list.fetch(signal), status.termsig, "#{what}: #{status.inspect}"
      assert_equal "before\n", out, what
    end
  end

  def test_a_trapped_signal_runs_the_trap_and_the_work_goes_on
    code = <<~RUBY
      trap('TERM') { puts 'trapped' }
      def clear_place_adjacent_observers = Process.kill('TERM', Process.pid)
      p dll.dll_call_reload_selection
      puts 'still running'
    RUBY
    out, err, status = ZlnTestEnv.run_child(PRELUDE + code, library: 'ZLN_Tarnplan_20_2010')
    assert status.success?, err
    assert_equal "trapped\ntrue\nstill running\n", out
  end
end
