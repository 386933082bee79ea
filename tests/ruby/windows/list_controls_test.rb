require_relative '../test_helper'
require File.join(ZlnTestEnv::LIB_DIR, 'zln_test_ui')

# The scripted user and the inspection of list views, headers and trees from Ruby.
class ListControlsTest < Minitest::Test
  def setup
    ZlnTestUi.reset
    @probe = ZlnTestUi.show_list_probe
  end

  def test_clicks_on_rows_cells_and_state_images_read_back_as_item_states
    list = @probe[:list]
    ZlnTestUi.queue_list_click(list, 'Door')
    ZlnTestUi.queue_list_click(list, 2, 0, :state_image)
    ZlnTestUi.queue_list_click(list, 'nothing', 1)
    ZlnTestUi.perform_actions
    items = ZlnTestUi.list_items(list)
    assert_equal [%w[Wall 200 mm], %w[Door 900 mm], %w[Roof 12 m]], items.map { |i| i[:texts] }
    assert_equal [false, true, false], items.map { |i| i[:selected] }
    assert_equal [false, false, true], items.map { |i| i[:check] }
    assert_equal [7, 8, 9], items.map { |i| i[:param] }
    assert(ZlnTestUi.record.any? { |line| line.include?('"nothing" sub-item 1') && line.include?('no such item') })
  end

  def test_header_drags_change_widths_and_trees_open_by_path
    ZlnTestUi.queue_header_divider_drag(@probe[:list], 1, 30)
    ZlnTestUi.queue_tree_click(@probe[:tree], ['Library'], :button)
    ZlnTestUi.queue_tree_click(@probe[:tree], %w[Library Windows])
    ZlnTestUi.perform_actions
    assert_equal [80, 110, 80], ZlnTestUi.header_items(@probe[:list]).map { |h| h[:width] }
    assert_equal %w[Name Width Unit], ZlnTestUi.header_items(@probe[:list]).map { |h| h[:text] }
    tree = ZlnTestUi.tree_items(@probe[:tree])
    assert_equal [['Library'], %w[Library Doors], %w[Library Windows]], tree.map { |t| t[:path] }
    assert tree[0][:expanded]
    assert_equal [false, false, true], tree.map { |t| t[:selected] }
  end
end
