require_relative '../test_helper'
require 'open3'

# The attribute flow as a user drives it: Define Attributes with Add Attribute twice, then the Attribute
# Report with two columns ticked, then Create Report. No error line on the way, and the report holds
# the ticked columns and only those.
class AttributeReportFlowTest < Minitest::Test
  def test_two_added_attributes_ticked_in_the_attribute_report_are_the_reports_columns
    out_dir = File.join(ZLN_TEST_ROOT, 'flow_out')
    FileUtils.mkdir_p(out_dir)
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      require File.join(#{ZlnTestEnv::LIB_DIR.inspect}, 'zln_test_ui')
      ENV['QUILLPRESS_OPENER'] = ''
      dll = ZLN_Tarnplan.new
      ExtensionScripts.library = dll
      dll.dll_call_init('', '', 'Tarnplan', 2, '23.1.340')
      HostSim.load_model('garden_shed_kit')
      { 'tplan_report_output_folder' => #{out_dir.inspect}, 'tplan_report_file_name' => 'flow' }
        .each { |key, value| dll.dll_call_set_global_String(key, value) }
      (0..8).each { |n| dll.dll_call_set_global_String("tplan_font_\#{n}_face", 'Arial') }
      dll.dll_call_set_global_bool('bzlreports_include_report', true)
      dll.dll_call_set_global_bool('btplan_launch_report', true)

      %w[height depth].each do |name|
        ZlnTestUi.queue_click(text: 'Add Attribute')
        ZlnTestUi.queue_click(sid: 'sname')
        ZlnTestUi.queue_typing(name)
        ZlnTestUi.queue_click(text: 'OK')  # the new attribute's name
        ZlnTestUi.queue_click(text: 'OK')  # its settings
      end
      ZlnTestUi.queue_click(text: 'OK')
      dll.dll_call_tplan_define_attributes

      ZlnTestUi.queue_click(text: 'None')
      ['height - "Height"', 'depth - "Depth"'].each do |row|
        ZlnTestUi.queue_list_click({ sid: 'report_list' }, row, 0, :state_image)
      end
      ZlnTestUi.queue_click(text: 'Create Report')
      dll.dll_call_load_dialog('tplan_attribute_report')
      puts File.read(File.join(ExtensionScripts.temporary_folder, 'ZLN_tplan_report_attrs.csv')).lines.first
    RUBY
    assert status.success?, err
    assert_equal 'Depth,Height', out.lines.last.to_s.delete_prefix("\uFEFF").strip
    errors = err.lines.grep(/\*\*\* ERROR/).reject { |line| line.include?('zln_dpi_factor') }
    assert_empty errors
    text, = Open3.capture2('pdftotext', '-layout', File.join(out_dir, 'flow.pdf'), '-')
    assert_match(/Depth\s+Height/, text)
    %w[Price Cost Weight Description].each { |heading| refute_includes text, heading }
  end
end
