require_relative '../test_helper'

# The Saved Views dialog as a user drives it in SketchUp: the current view saved into the model's
# category, picked from the list and loaded back into the camera; in a child interpreter, since the
# library is initialised there and the dialog stays open.
class SavedViewsTest < Minitest::Test
  def test_a_view_is_saved_picked_and_loaded_back_into_the_camera
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      require #{File.join(ZlnTestEnv::LIB_DIR, 'zln_test_ui').inspect}
      HostSim.load_model('garden_shed')
      dll = ZLN_Tarnplan.new
      dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
      camera = Sketchup.active_model.active_view.camera
      camera.set([10, 20, 30], [10, 21, 30], [0, 0, 1])
      dll.dll_call_load_dialog('lumetra_saved_views')
      ZlnTestUi.queue_click(sid: 'save_camera')
      ZlnTestUi.queue_key(0x0D)
      ZlnTestUi.perform_actions
      p File.exist?(File.join(ENV['ZLN_APPDATA'], 'ZLN', 'Saved Views', 'Garden Shed', 'View 1.jpg'))
      p ZlnTestUi.tree_items(sid: 'tree_select').map { |item| item[:path] || item['path'] }
      camera.set([0, 0, 0], [0, 1, 0], [0, 0, 1])
      ZlnTestUi.queue_list_click({ sid: 'thumbnail' }, 0)
      ZlnTestUi.queue_click(sid: 'load_camera')
      ZlnTestUi.perform_actions
      p dll.dll_call_get_global_String('slu_selected_camera_name')
      p [camera.eye.to_a, camera.target.to_a].map { |point| point.map { |v| v.round(3) } }
      ZlnTestUi.queue_click(sid: 'mode_thumbnails')
      ZlnTestUi.perform_actions
      p [dll.dll_call_get_global_int('ilu_cameras_mode'), ZlnTestUi.window_info(ZlnTestUi.find_window(sid: 'thumbnail'))[:style] & 3]
      # The view picked stays picked in the thumbnails.
      p dll.dll_call_get_global_String('slu_selected_camera_name')
    RUBY
    assert status.success?, err
    assert_equal ['true', '[[" Garden Shed"]]', '"View 1"', '[[10.0, 20.0, 30.0], [10.0, 21.0, 30.0]]',
                  '[1, 0]', '"View 1"'],
                 out.lines.map(&:chomp).reject { |line| line.start_with?('Modified:') }
  end
end
