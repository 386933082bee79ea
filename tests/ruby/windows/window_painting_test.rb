require_relative '../test_helper'
require File.join(ZlnTestEnv::LIB_DIR, 'ZLN_Tarnplan_20_2010')
require File.join(ZlnTestEnv::LIB_DIR, 'zln_test_ui')

# Windows rendered to PNG files from Ruby, while a modal dialog is up.
class WindowPaintingTest < Minitest::Test
  def setup
    ZlnTestUi.reset
  end

  # Width and height from the PNG header.
  def png_size(path)
    data = File.binread(path, 24)
    assert_equal "\x89PNG\r\n\x1A\n".b, data[0, 8]
    data[16, 8].unpack('NN')
  end

  def test_a_dialog_and_the_host_window_render_at_their_window_sizes
    file = File.join(ENV['ZLN_TEMP'], 'probe.png')
    rendered = nil
    ZlnTestUi.queue_callback('render') do
      rendered = ZlnTestUi.render_window_to_png({ text: 'Probe' }, file)
    end
    ZlnTestUi.run_probe_dialog('Probe', [1])
    assert rendered
    left, top, right, bottom = ZlnTestUi.window_info(ZlnTestUi.host_window)[:window_rect]
    host_file = File.join(ENV['ZLN_TEMP'], 'host.png')
    assert ZlnTestUi.render_window_to_png(ZlnTestUi.host_window, host_file)
    assert_equal [right - left, bottom - top], png_size(host_file)
    assert png_size(file).all?(&:positive?)
    refute ZlnTestUi.render_window_to_png({ text: 'No such window' }, file)
  end
end
