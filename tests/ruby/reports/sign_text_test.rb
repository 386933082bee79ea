require_relative '../test_helper'
require File.join(ZlnTestEnv::LIB_DIR, 'ZLN_Tarnplan_20_2010')
require 'zlib'

# A sign's text moved between components as the extension's scripts move it: read from the sign that
# shows it, stored onto the one that will.
class SignTextTest < Minitest::Test
  def dll
    @dll ||= ZLN_Tarnplan.new
  end

  def sign_with(attributes)
    Sketchup::Group.new('sign').tap do |sign|
      attributes.each { |key, value| sign.set_attribute('zln_sign', key, value) }
    end
  end

  def stored_attributes(sign)
    sign.attribute_dictionary('zln_sign').keys.sort.to_h { |key| [key, sign.get_attribute('zln_sign', key)] }
  end

  def test_a_compressed_text_read_from_one_sign_is_stored_unchanged_onto_another
    text = "{\\rtf1\\ansi #{'Garden shed, north side. ' * 40}}"
    hex = Zlib::Deflate.deflate(text, 9).unpack1('H*').upcase
    framed = format('[Compressed RTF][%8d][%s]', hex.size, hex)
    old = sign_with('irtf_chunks' => 1, 'irtf_String_length' => text.size, 'brtf_compressed' => true,
                    'srtf_chunk_0' => framed)
    assert_equal true, dll.dll_call_get_chunks_from_sketchup(old)

    copy = sign_with('srtf_chunk_1' => 'left by a longer text', 'srtf_chunk_2' => 'and more')
    assert_equal true, dll.dll_call_store_chunks_in_sketchup(copy)
    assert_equal({ 'brtf_compressed' => true, 'irtf_String_length' => text.size, 'irtf_chunks' => 1,
                   'srtf_chunk_0' => framed }, stored_attributes(copy))
    assert_equal Encoding::ASCII_8BIT, copy.get_attribute('zln_sign', 'srtf_chunk_0').encoding
  end

  def test_a_damaged_sign_reads_as_false_and_stores_nothing_of_its_text
    _, err = capture_subprocess_io do
      assert_equal false, dll.dll_call_get_chunks_from_sketchup(sign_with('irtf_chunks' => 10**9))
    end
    assert_includes err, 'Sign text in the model is not valid: chunks 1000000000 length 0'
    empty = sign_with({})
    assert_equal true, dll.dll_call_store_chunks_in_sketchup(empty)
    assert_equal 0, empty.get_attribute('zln_sign', 'irtf_chunks')
  end

  def test_a_non_entity_raises_through_the_common_frame
    assert_raises(Exception) { dll.dll_call_get_chunks_from_sketchup(42) }
  end
end
