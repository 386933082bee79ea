require_relative '../test_helper'
require 'fileutils'
require File.join(ZlnTestEnv::LIB_DIR, 'ZLN_Tarnplan_20_2010')
require File.join(ZlnTestEnv::LIB_DIR, 'zln_test_ui')

# The extension's scripts asking for the product's folders, INI values, pickers, writable files and a
# project's default report set-up.
class FolderMethodsTest < Minitest::Test
  FIXTURES = File.join(ZlnTestEnv::SOURCE_DIR, 'tests/fixtures')

  def dll
    @dll ||= ZLN_Tarnplan.new.tap { |d| d.dll_call_init('', '', 'Tarnplan', 0, '20.0') }
  end

  def setup
    ZlnTestUi.reset
    HostSim.load_model('garden_shed')
    @root = Dir.mktmpdir('folders_', ZLN_TEST_ROOT)
    dll.dll_call_set_global_value('scomm_project_folder', '')
    dll.dll_call_set_global_value('icomm_save_reports_to', 0)
  end

  def test_the_folder_methods_answer_the_folders_below_the_known_folders_and_make_them
    documents = ENV['ZLN_DOCUMENTS']
    appdata = ENV['ZLN_APPDATA']
    {
      dll_call_get_my_documents_folder: documents,
      dll_call_get_user_folder: File.join(documents, 'Tarnplan'),
      dll_call_get_zln_user_folder: File.join(documents, 'ZLN'),
      dll_call_get_user_app_data_folder: File.join(appdata, 'Tarnplan'),
      dll_call_get_zln_app_data_folder: File.join(appdata, 'ZLN'),
      dll_call_get_project_folder: File.join(appdata, 'Tarnplan'),
      dll_call_get_report_folder: documents,
      dll_call_get_program_files: ENV['ZLN_PROGRAM_FILES'],
      dll_call_get_install_folder: ZlnTestEnv::LIB_DIR
    }.each do |method, folder|
      assert_equal folder, dll.send(method), method
      assert File.directory?(folder), method
    end
  end

  def test_the_report_folder_is_nil_when_it_cannot_be_made
    blocker = File.join(@root, 'a_file')
    File.write(blocker, 'x')
    dll.dll_call_set_global_value('icomm_save_reports_to', 1)
    dll.dll_call_set_global_value('scomm_project_folder', File.join(blocker, 'project'))
    capture_subprocess_io { assert_nil dll.dll_call_get_report_folder }

    project = File.join(@root, 'project')
    dll.dll_call_set_global_value('scomm_project_folder', project)
    assert_equal File.join(project, 'Reports'), dll.dll_call_get_report_folder
    assert File.directory?(File.join(project, 'Reports'))
  end

  def test_ini_values_written_to_the_default_file_read_back_and_a_named_file_is_reached
    dll.dll_call_putini('Paths', 'last', 'C:\\one; two', '')
    assert_equal 'C:\\one; two', dll.dll_call_getini('Paths', 'last', 'none', '')
    assert_equal 'none', dll.dll_call_getini('Paths', 'missing', 'none', '')

    named = File.join(@root, 'named.ini')
    assert_nil dll.dll_call_putini('S', 'k', 'v', named)
    assert_match(/^k=v/, File.read(named))
    assert_equal 'v', dll.dll_call_getini('S', 'k', '', named)
  end

  def test_a_flag_of_check_file_for_write_counts_as_set_unless_it_is_false
    existing = File.join(@root, 'report.rtf')
    File.write(existing, 'old')
    ZlnTestUi.queue_answer(:message_box, 2)
    assert_equal false, dll.dll_call_check_file_for_write(existing, nil, false, false)
    box = ZlnTestUi.message_boxes.last
    assert_includes box[:text], 'already exists. OK to Overwrite?'
    assert_equal 'ruby file file exists', box[:caption]

    assert_equal true, dll.dll_call_check_file_for_write(existing, false, false, false)
    assert_equal 1, ZlnTestUi.message_boxes.size
    assert_equal 'old', File.read(existing)
  end

  def test_the_second_flag_retries_and_only_the_third_keeps_the_failure_silent
    unwritable = File.join(@root, 'no_such_folder', 'report.rtf')
    ZlnTestUi.queue_answer(:message_box, 2)
    assert_equal false, dll.dll_call_check_file_for_write(unwritable, false, nil, true)
    assert_equal 'Cannot create ruby file file', ZlnTestUi.message_boxes.last[:caption]
    assert_equal false, dll.dll_call_check_file_for_write(unwritable, false, false, true)
    assert_equal 1, ZlnTestUi.message_boxes.size
  end

  def test_browse_file_modes_give_the_picker_types
    existing = File.join(@root, 'chosen.txt')
    File.write(existing, 'x')
    fresh = File.join(@root, 'new.txt')  # the save picker would ask before overwriting an existing one
    [[0, true, 0x12, fresh], [3, true, 0x12, fresh], [1, false, 0x1816, existing], [2, false, 0x12, existing]].each do |mode, save, flags, chosen|
      ZlnTestUi.queue_answer(:file_picker, 1, chosen)
      assert_equal chosen, dll.dll_call_browse_file('Pick', File.join(@root, 'start.txt'), 'txt', mode), mode
      picker = ZlnTestUi.file_pickers.last
      assert_equal [save, flags, 'Pick'], [picker[:save], picker[:flags], picker[:title]], mode
    end
    assert_equal '', dll.dll_call_browse_file('Pick', '', 'txt', 1)
  end

  def test_browse_for_folder_answers_the_chosen_folder_or_nothing
    ZlnTestUi.queue_answer(:folder_picker, 1, @root)
    assert_equal @root, dll.dll_call_browse_for_folder('Where', @root)
    assert_equal 'Where', ZlnTestUi.folder_pickers.last[:title]
    assert_equal '', dll.dll_call_browse_for_folder('Where', @root)
  end

  def test_default_settings_of_the_project_folder
    project = File.join(@root, 'project')
    attributes = File.join(project, 'Attributes', 'default.qja')
    settings = File.join(project, 'Settings', 'default.qjs')
    FileUtils.mkdir_p([File.dirname(attributes), File.dirname(settings)])
    dll.dll_call_set_global_value('scomm_project_folder', project)

    _, err = capture_subprocess_io { assert_equal false, dll.dll_call_load_default_settings }
    refute_match(/Get default/, err)

    FileUtils.cp(File.join(FIXTURES, 'reports/attributes.qja'), attributes)
    _, err = capture_subprocess_io { assert_equal false, dll.dll_call_load_default_settings }
    assert_includes err, "Get default attributes: #{attributes}"
    dictionary = Sketchup.active_model.attribute_dictionary('zln_attribute_definitions')
    assert_includes dictionary.select { |key, _| key.start_with?('zln_attr_def_') }.map(&:last), 'width'

    FileUtils.cp(File.join(FIXTURES, 'settings/report.qjs'), settings)
    _, err = capture_subprocess_io { assert_equal true, dll.dll_call_load_default_settings }
    assert_includes err, "Get default settings: #{settings}"
    assert_equal 12, dll.dll_call_get_global_int('itplan_count')
  end

  def test_without_a_project_folder_no_default_settings_are_read
    _, err = capture_subprocess_io { assert_equal false, dll.dll_call_load_default_settings }
    assert_includes err, 'No project folder set for default settings'
    refute_match(/Get default/, err)
  end

  def test_the_application_folder_override_and_the_module_version
    assert_equal true, dll.dll_call_set_application_folder(@root, nil)
    assert_equal true, dll.dll_call_set_application_folder('', nil)
    assert_match(/\AZLN_Tarnplan_20_2010\.so /, dll.dll_call_get_module_version(File.join(ZlnTestEnv::LIB_DIR, 'ZLN_Tarnplan_20_2010.so')))
    assert_match(/file not found/, dll.dll_call_get_module_version(File.join(@root, 'none.so')))
  end
end
