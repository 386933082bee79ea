require_relative '../test_helper'

# The sign dialog as the extension's "Edit Sign" opens it from Ruby: the method sets the drawing scale
# and the colour, the scripts the sign's name, and the dialog shows them all, both while the missing sign
# renderer is reported over it and once it is the user's. In a child interpreter, since the library is
# initialised there.
class SignDialogTest < Minitest::Test
  # Runs code in a child interpreter with the shed model loaded and the library initialised as
  # SketchUp's scripts do.
  def with_the_library(code)
    ZlnTestEnv.run_child(<<~RUBY + code, library: 'ZLN_Tarnplan_20_2010')
      require #{File.join(ZlnTestEnv::LIB_DIR, 'zln_test_ui').inspect}
      HostSim.load_model('garden_shed')
      dll = ZLN_Tarnplan.new
      dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
    RUBY
  end

  def test_the_dialog_opened_through_the_ruby_method_shows_the_values_it_was_given
    out, err, status = with_the_library(<<~RUBY)
      shown = lambda do
        dialog = ZlnTestUi.find_windows(class: '#32770').find { |w| ZlnTestUi.window_info(w)[:text] == 'Place Rich Text Document' }
        # A value box shows its number in its edit window; the others in their own.
        %w[rrtf_prtout_val prtout rtf_skpout_val skpout component_name].map do |sid|
          control = ZlnTestUi.find_window(sid: sid, within: dialog)
          ZlnTestUi.window_info(ZlnTestUi.find_window(class: 'Edit', within: control) || control)[:text]
        end
      end
      # The sign renderer is not installed: its error comes first, over the dialog being set up.
      ZlnTestUi.queue_callback('under the error') { p shown.call }
      ZlnTestUi.queue_key(0x1B)
      ZlnTestUi.queue_callback('the dialog') { p shown.call }
      p rb_edit_sign(Sketchup::Group.new('sign'), 'Shed Sign', '#FFFFFF')
    RUBY
    assert status.success?, err
    values = '["1.00", "in", "4.00", "ft", "Shed Sign"]'
    assert_equal [values, values, 'false'], out.lines.map(&:chomp)
    assert_includes err, "'EXE file' does not exist"
  end

  # A drawing scale typed as 0 is put back to 1 by the dialog; the 0 typed again is no unchanged value
  # to pass over, since the box showed 1: the dialog puts it back again.
  def test_a_scale_typed_again_after_the_dialog_wrote_another_is_taken
    out, err, status = with_the_library(<<~RUBY)
      dialog = -> { ZlnTestUi.find_windows(class: '#32770').find { |w| ZlnTestUi.window_info(w)[:text] == 'Place Rich Text Document' } }
      scale = -> { ZlnTestUi.find_window(class: 'Edit', within: ZlnTestUi.find_window(sid: 'rrtf_prtout_val', within: dialog.call)) }
      # Types over the scale and leaves the box with the Tab key, which hands the value over.
      type_scale = lambda do |text|
        ZlnTestUi.queue_click(scale.call)
        ZlnTestUi.queue_key('A'.ord, ZlnTestUi::CONTROL)
        ZlnTestUi.queue_typing(text)
        ZlnTestUi.queue_key(0x09)
      end
      shown = ->(label) { p [label, ZlnTestUi.window_info(scale.call)[:text], dll.dll_call_get_global_double('rrtf_prtout_val')] }
      # Each step queues the user's actions, then the next step behind them.
      steps = [
        -> { ZlnTestUi.queue_key(0x1B) }, # the missing renderer's error
        -> { type_scale.call('0') },
        -> { shown.call('put back'); type_scale.call('0') },
        -> { shown.call('put back again'); ZlnTestUi.queue_key(0x1B) }
      ]
      run = lambda do |index|
        steps[index].call
        ZlnTestUi.queue_callback("step \#{index + 1}") { run.call(index + 1) } if index + 1 < steps.size
      end
      run.call(0)
      rb_edit_sign(Sketchup::Group.new('sign'), 'Shed Sign', '#FFFFFF')
    RUBY
    assert status.success?, err
    assert_equal ['["put back", "1.00", 1.0]', '["put back again", "1.00", 1.0]'], out.lines.map(&:chomp)
  end
end
