require_relative '../test_helper'
require File.join(ZlnTestEnv::LIB_DIR, 'ZLN_Tarnplan_20_2010')

# The translation table as the extension's scripts reach it.
class LanguageTest < Minitest::Test
  def dll
    @dll ||= ZLN_Tarnplan.new
  end

  def file(name)
    File.join(ZLN_TEST_ROOT, name)
  end

  def test_load_translate_and_save
    File.binwrite(file('de.txt'), "English;Translated\r\nFactor;15\r\n1000: Save;1000: Sichern\r\n" \
                                  "1001: About %APPNAME%;1001: Über %APPNAME%\r\n")
    assert_equal true, dll.dll_call_load_language_handler(file('de.txt'))
    assert_equal 15, dll.dll_call_get_global_int('icomm_translation_size_increase')
    assert_equal 'Save', dll.dll_call_translate('Save')
    assert_equal '', dll.dll_call_translate('')

    assert_equal true, dll.dll_call_save_language_handler_strings(file('out.txt'))
    assert_equal "English;Translated\r\n1000: Save;1000: Sichern\r\n", File.binread(file('out.txt'))
  end

  def test_failures_answer_false
    capture_subprocess_io do
      assert_equal false, dll.dll_call_load_language_handler(file('missing.txt'))
      assert_equal false, dll.dll_call_save_language_handler_strings(file('no_folder/out.txt'))
    end
    assert_equal 0, dll.dll_call_get_global_int('icomm_translation_size_increase')
  end
end
