require_relative '../test_helper'
require 'fileutils'
require File.join(ZlnTestEnv::LIB_DIR, 'ZLN_Tarnplan_20_2010')

# Packing and unpacking whole folders from the extension's scripts.
class ZipArchiveTest < Minitest::Test
  def dll
    @dll ||= ZLN_Tarnplan.new
  end

  def setup
    @root = Dir.mktmpdir('zip_', ZLN_TEST_ROOT)
  end

  def test_a_folder_packed_and_unpacked_through_the_methods_comes_back
    source = File.join(@root, 'source')
    FileUtils.mkdir_p(File.join(source, 'sub'))
    File.binwrite(File.join(source, 'sub', 'a.txt'), "a\r\n")
    File.binwrite(File.join(source, 'b.bin'), "\x00\xff".b)
    zip = File.join(@root, 'packed.zip')
    target = File.join(@root, 'target')

    assert_equal true, dll.dll_call_create_zip_file_from_folder(source, zip)
    assert_equal true, dll.dll_call_create_folder_from_zip_file(zip.tr('/', '\\'), target)
    assert_equal "a\r\n", File.binread(File.join(target, 'sub', 'a.txt'))
    assert_equal "\x00\xff".b, File.binread(File.join(target, 'b.bin'))
  end

  def test_missing_inputs_answer_false
    _, err = capture_subprocess_io do
      assert_equal false, dll.dll_call_create_folder_from_zip_file(File.join(@root, 'none.zip'), @root)
      assert_equal false, dll.dll_call_create_zip_file_from_folder(File.join(@root, 'none'), File.join(@root, 'x.zip'))
    end
    assert_includes err, "'ZIP FILE' does not exist"
  end
end
