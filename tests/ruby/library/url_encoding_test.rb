require_relative '../test_helper'

# The Ruby side encodes names for files and URLs through the library.
class UrlEncodingTest < Minitest::Test
  def test_escape_and_unescape_bad_chars
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      dll = ZLN_Tarnplan.new
      p dll.dll_call_escape_bad_chars('a/b')
      p dll.dll_call_escape_bad_chars('100%20')
      p dll.dll_call_escape_bad_chars('50%1/../../x')
      p dll.dll_call_escape_bad_chars("tab\\tend")
      p dll.dll_call_escape_bad_chars(12)
      p dll.dll_call_unescape_bad_chars('a%2fb')
      p dll.dll_call_unescape_bad_chars('tab% 9end')
      p dll.dll_call_unescape_bad_chars('ab%')
      p dll.dll_call_unescape_bad_chars(nil)
    RUBY
    assert status.success?, err
    assert_equal ['"a%2fb"', '"100%20"', '"50%251%2f..%2f..%2fx"', '"tab% 9end"', '"12"',
                  '"a/b"', '"tab\\tend"', '"ab"', '""'], out.lines.map(&:chomp)
  end
end
