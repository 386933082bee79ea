require_relative '../test_helper'
require 'json'
require 'net/http'
require File.join(ZlnTestEnv::LIB_DIR, 'zln_tarnplan_test')

# The text utilities as the extension's scripts call them: CSV fields, numbers and money in the user's
# form, identifiers, edition texts, request codes and scrambled texts.
class TextMethodsTest < Minitest::Test
  def dll
    @dll ||= ZLN_Tarnplan.new
  end

  def setup
    dll.zln_test_set_locale({})
    dll.dll_call_set_global_bool('btplan_no_formatting_in_csv_reports', 0)
    dll.dll_call_set_global_int('itplan_report_format', 0)
  end

  def test_to_csv_quotes_what_needs_quoting
    [
      ['a,b', ',', '"a,b"'],
      ['say "hi"', ',', '"say ""hi"""'],
      [' lead', ',', '" lead"'],
      ['trail ', ',', '"trail "'],
      ["two\nlines", ',', "\"two\nlines\""],
      ["cr\r", ';', "\"cr\r\""],
      ['plain', ',', 'plain'],
      ['a;b', ',', 'a;b'],
      ['a;b', ';', '"a;b"'],
      ['plain', '', '"plain"'],
      ['', ',', '']
    ].each do |text, separator, expected|
      assert_equal expected, dll.dll_call_to_csv(text, separator), [text, separator].inspect
    end
  end

  def test_from_csv_reads_the_first_field
    [['a,b', ',', 'a'], ['"x,y",z', ',', 'x,y'], ['"say ""hi""";2', ';', 'say "hi"'], ['p;q', '', 'p;q'],
     ['', ',', '']].each do |line, separator, expected|
      assert_equal expected, dll.dll_call_from_csv(line, separator), [line, separator].inspect
    end
  end

  def test_scan_currency_reads_the_amount
    [['(12.50)', -12.5], ['$1,234.50', 1234.5], ['-$5', 0.0], ['7', 7.0], ['', 0.0]].each do |text, expected|
      assert_equal expected, dll.dll_call_scan_currency(text), text
    end
    dll.zln_test_set_locale('decimal_separator' => ',', 'thousands_separator' => '.', 'currency_symbol' => 'E')
    [['E1.234,50', 1234.5], ['(E2,5)', -2.5], ['$3,25', 3.25]].each do |text, expected|
      assert_equal expected, dll.dll_call_scan_currency(text), text
    end
  end

  def test_format_value_uses_the_locale_unless_plain_reports_ask_otherwise
    [[-1, 1234.5, '1,234.500000'], [2, 1234.5, '1,234.50'], [0, -1234.6, '-1,235'], [2, 7, '7.00'],
     [-5, 1234.5, '1,234.500000'], [99, 0.5, '0.500000000000000'], [Float::NAN, 1.5, '1.500000']].each do |decimals, value, expected|
      assert_equal expected, dll.dll_call_format_value(decimals, value), [decimals, value].inspect
    end
    dll.dll_call_set_global_bool('btplan_no_formatting_in_csv_reports', 1)
    assert_equal '1,234.50', dll.dll_call_format_value(2, 1234.5), 'the flag alone does not do it'
    dll.dll_call_set_global_int('itplan_report_format', 1)
    assert_equal '1234.50', dll.dll_call_format_value(2, 1234.5)
    assert_equal '1234.500000', dll.dll_call_format_value(-1, 1234.5)
    dll.dll_call_set_global_bool('btplan_no_formatting_in_csv_reports', 0)
    dll.zln_test_set_locale('decimal_separator' => ',', 'thousands_separator' => '.')
    assert_equal '1.234,50', dll.dll_call_format_value(2, 1234.5)
  end

  def test_format_currency_in_the_locales_form
    assert_equal '$1,234.50', dll.dll_call_format_currency(1234.5)
    assert_equal '$3.00', dll.dll_call_format_currency(3)
  end

  def test_uuids_differ_and_have_the_standard_form
    first = dll.dll_call_get_uuid
    second = dll.dll_call_get_uuid
    [first, second].each { |id| assert_match(/\A\h{8}-\h{4}-\h{4}-\h{4}-\h{12}\z/, id) }
    assert_equal first.downcase, first
    refute_equal first, second
  end

  def test_application_strings_and_an_unknown_key
    assert_equal '11', dll.dll_call_get_application_string('version_version')
    assert_equal '', dll.dll_call_get_application_string('no such key')
    assert_kind_of String, dll.dll_call_get_application_string('application_name')
    assert_equal true, dll.dll_call_dump_calls
    assert_nil dll.dll_call_start_memory_check
    assert_nil dll.dll_call_end_memory_check
  end

  def test_scrambled_texts_come_back_and_are_never_traced
    plain = (32..126).map(&:chr).join
    scrambled = nil
    _, err = capture_subprocess_io do
      scrambled = dll.dll_call_encrypt(plain)
      assert_equal plain, dll.dll_call_encrypt(scrambled)
    end
    assert scrambled.start_with?('#EN1#')
    assert_equal plain.size + 5, scrambled.size
    assert_equal '#EN1#', dll.dll_call_encrypt('')
    assert_equal '', dll.dll_call_encrypt('#EN1#')
    assert_includes err, 'ENCRYPT: scrambled 95 characters'
    assert_includes err, 'ENCRYPT: unscrambled 95 characters'
    refute_includes err, 'ABCDEFG'
    refute_includes err, scrambled[20, 10]
  end

  # The local script server accepts the request codes that the library mints for the Ruby side.
  def test_request_codes_minted_here_pass_the_servers_check
    with_script_server do |port|
      code = dll.dll_call_test_code('a+b@x.comHi')
      assert_match(/\A\h{22}\z/, code)
      assert_equal "MSG;ok\n", get(port, "to_email=a%2bb%40x.com&subject=Hi&valcode=#{code}")
      assert_equal "ERR;bad request code\n", get(port, "to_email=a%2bb%40x.com&subject=Ho&valcode=#{code}")
    end
  end

  private

  def get(port, query)
    Net::HTTP.start('127.0.0.1', port, nil) do |http| # no proxy: only the loopback server is asked
      http.get("/php/send_single_email.php?#{query}").body
    end
  end

  def with_script_server
    %w[http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY].each { |name| ENV.delete(name) }
    Dir.mktmpdir('zln_server_') do |dir|
      script = File.join(ZlnTestEnv::SOURCE_DIR, 'tests/support/script_server.rb')
      server = IO.popen([RbConfig.ruby, script, '--dir', dir], 'w')
      begin
        info = File.join(dir, 'server.json')
        ZlnTestEnv.wait_until { File.exist?(info) }
        yield JSON.parse(File.read(info)).fetch('port')
      ensure
        server.close # the server stops when its input closes; close waits for it
      end
    end
  end
end
