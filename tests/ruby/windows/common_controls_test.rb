require_relative '../test_helper'
require File.join(ZlnTestEnv::LIB_DIR, 'ZLN_Tarnplan_20_2010')
require File.join(ZlnTestEnv::LIB_DIR, 'zln_test_ui')

# The scripted user and the inspection calls of zln_test_ui on the common controls: a tab control, a
# date and a time box, a rich edit, tool tips and dropped files.
class CommonControlsTest < Minitest::Test
  RTF = File.binread(File.join(ZlnTestEnv::SOURCE_DIR, 'tests/unit/platform_controls/fixtures/formatted.rtf'))

  def setup
    ZlnTestUi.reset
    ZlnTestUi.calendar_clock = [2026, 12, 14, 10, 30, 15]
    @controls = ZlnTestUi.make_controls_window(RTF)
  end

  def test_a_tab_is_chosen_by_its_label
    assert_equal ['Page set-up', 'Text and fonts', 'Model views', '3D output', 'Materials', 'Components'],
                 ZlnTestUi.tab_labels(@controls[:tabs])
    assert_equal 0, ZlnTestUi.tab_selection(@controls[:tabs])
    ZlnTestUi.queue_choose_tab(@controls[:tabs], 'Materials')
    ZlnTestUi.perform_actions
    assert_equal 4, ZlnTestUi.tab_selection(@controls[:tabs])
    assert_equal %w[TCN_SELCHANGING TCN_SELCHANGE], ZlnTestUi.controls_window_record
  end

  def test_a_picker_set_by_the_user_tells_its_parent
    assert_equal [2026, 12, 14, 10, 30, 15], ZlnTestUi.picker_value(@controls[:time])
    ZlnTestUi.queue_set_picker(@controls[:date], [2027, 3, 1, 10, 30, 15])
    ZlnTestUi.perform_actions
    assert_equal [2027, 3, 1, 10, 30, 15], ZlnTestUi.picker_value(@controls[:date])
    assert_match(/March/, ZlnTestUi.picker_text(@controls[:date]))
    assert_equal ['DTN_DATETIMECHANGE'], ZlnTestUi.controls_window_record
  end

  def test_the_rich_edit_gives_its_text_and_its_rtf
    assert_equal RTF, ZlnTestUi.rich_edit_rtf(@controls[:rich_edit])
    assert ZlnTestUi.rich_edit_text(@controls[:rich_edit]).start_with?("Quantities for walls and doors")
  end

  def test_the_tool_tip_of_the_time_box_shows_after_a_rest
    ZlnTestUi.queue_mouse_move_to(@controls[:time])
    ZlnTestUi.perform_actions
    assert_equal '', ZlnTestUi.tool_tip_text
    ZlnTestUi.advance_time(500)
    assert_equal 'Time the report is made', ZlnTestUi.tool_tip_text
  end

  def test_dropped_files_arrive_and_a_window_that_takes_none_refuses_them
    rect = ZlnTestUi.window_info(@controls[:window])[:client_rect]
    origin = ZlnTestUi.window_info(@controls[:window])[:window_rect]
    long_name = "/models/#{'x' * 280}.skp"
    ZlnTestUi.queue_drop_files(origin[0] + 20, origin[3] - 10, ['/models/a.skp', long_name])
    ZlnTestUi.queue_drop_files(5, 5, ['/models/b.skp'])
    ZlnTestUi.perform_actions
    assert rect
    assert_equal ['dropped /models/a.skp', "dropped #{long_name}"], ZlnTestUi.controls_window_record
    assert(ZlnTestUi.record.any? { |line| line.include?('drop 1 file(s) at (5, 5): refused') })
  end
end
