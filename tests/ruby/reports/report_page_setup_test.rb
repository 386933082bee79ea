require_relative '../test_helper'

# The Create Report dialog's page set-up and project pages driven as a user would, through the real
# descriptions and the report set-up command they run: a page size chosen from the list, the margins'
# "Defaults" button, the project page's components folder cleared and its default settings saved, the
# margins cleared and the defaults loaded again. In a child interpreter, since the dialog's modal loop
# runs there.
class ReportPageSetupTest < Minitest::Test
  SESSION = <<~RUBY
    require 'tmpdir'
    require File.join(#{ZlnTestEnv::LIB_DIR.inspect}, 'zln_test_ui')
    dll = ZLN_Tarnplan.new
    dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
    HostSim.load_model(#{File.join(ZlnTestEnv::SOURCE_DIR, 'tests/fixtures/report_dialogs/scenes.json').inspect})
    project = Dir.mktmpdir('report_page_setup')
    dll.dll_call_set_global_String('scomm_project_folder', project)
    dll.dll_call_set_global_String('scomm_components_folder', project)
    dll.dll_call_set_global_String('tplan_page_size', 'Letter')
    dll.dll_call_set_global_int('izlreports_page_is_metric', 0)
    margins = %w[left right top bottom]
    # The margins the report uses, and what the margins tab shows.
    show_margins = lambda do |label|
      p [label, margins.map { |side| dll.dll_call_get_global_double('rzlreports_' + side + '_margin') },
         margins.map { |side| ZlnTestUi.window_info(ZlnTestUi.find_window(class: 'Edit', within: ZlnTestUi.find_window(sid: side + '_margin')))[:text] }]
    end
    ZlnTestUi.queue_list_click({ id: 5001 }, 5)
    ZlnTestUi.queue_choose({ sid: 'page_combo' }, 'Legal')
    ZlnTestUi.queue_callback('size') { p ['size', dll.dll_call_get_global_String('tplan_page_size')] }
    ZlnTestUi.queue_click(sid: 'radio_tab_2')
    ZlnTestUi.queue_click(sid: 'margins_defaults')
    ZlnTestUi.queue_callback('defaults') { show_margins.call('defaults') }
    ZlnTestUi.queue_list_click({ id: 5001 }, 4)
    ZlnTestUi.queue_callback('components') { p ['components', ZlnTestUi.window_info(ZlnTestUi.find_window(sid: 'components_folder'))[:text]] }
    ZlnTestUi.queue_click(sid: 'clear_components')
    ZlnTestUi.queue_click(sid: 'save_defaults')
    ZlnTestUi.queue_callback('cleared') do
      p ['cleared', dll.dll_call_get_global_String('scomm_components_folder'),
         ZlnTestUi.window_info(ZlnTestUi.find_window(sid: 'components_folder'))[:text]]
      p ['saved', File.file?(File.join(project, 'Settings', 'default.qjs')), File.file?(File.join(project, 'Attributes', 'default.qja'))]
    end
    ZlnTestUi.queue_list_click({ id: 5001 }, 5)
    ZlnTestUi.queue_click(sid: 'margins_clear')
    ZlnTestUi.queue_callback('cleared margins') { show_margins.call('cleared margins') }
    ZlnTestUi.queue_list_click({ id: 5001 }, 4)
    ZlnTestUi.queue_click(sid: 'load_defaults')
    ZlnTestUi.queue_list_click({ id: 5001 }, 5)
    ZlnTestUi.queue_callback('loaded') { show_margins.call('loaded') }
    ZlnTestUi.queue_close(class: 'Czlr2pdfDlg')
    dll.dll_call_load_dialog('tplan_report_tabs')
  RUBY

  def test_page_size_margin_defaults_and_the_project_pages_buttons_and_defaults_kept
    out, err, status = ZlnTestEnv.run_child(SESSION, library: 'zln_tarnplan_test')
    assert status.success?, err
    lines = out.lines.map(&:chomp)
    assert_equal '["size", "Legal"]', lines[0], 'the entry chosen from the list becomes the page size'
    assert_equal '["defaults", [0.5, 0.5, 0.5, 0.5], ["0.50", "0.50", "0.50", "0.50"]]', lines[1], 'the margins become 0.5'
    assert_match(/\A\["components", ".*report_page_setup.*"\]\z/, lines[2], 'the project page shows the components folder')
    assert_equal '["cleared", "", ""]', lines[3], 'its Clear button empties the folder and the page'
    assert_equal '["saved", true, true]', lines[4], 'Save Defaults writes both default files into the project'
    assert_equal '["cleared margins", [0.0, 0.0, 0.0, 0.0], ["0.00", "0.00", "0.00", "0.00"]]', lines[5]
    assert_equal '["loaded", [0.5, 0.5, 0.5, 0.5], ["0.50", "0.50", "0.50", "0.50"]]', lines[6],
                 'Load Defaults brings the saved margins back, and the margins tab shows them'
    refute_includes err, 'dc_report_setup: '
  end
end
