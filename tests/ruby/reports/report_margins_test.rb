require_relative '../test_helper'
require_relative '../report_dialog_session'

# Margins that leave a report's text no room on its page, set by the extension's scripts (after the
# Create Report dialog has written its own values, or with no dialog at all): the converter refuses
# them, and the user reads why in its words, with the margins and the page named; no PDF is made. So
# it does a page too low for a line of the report's table.
class ReportMarginsTest < Minitest::Test
  # A4 turned landscape is 842 by 595 points; a top margin of 20 inches is 1440 points.
  SCRIPTS_SET_THE_PAGE = <<~RUBY.freeze
    page = lambda do
      dll.dll_call_set_global_String('tplan_page_size', 'A4')
      dll.dll_call_set_global_int('izlreports_page_orientation', 1)
      dll.dll_call_set_global_double('rzlreports_top_margin', 20.0)
    end
  RUBY
  STOPPED = 'The PDF converter stopped before the report was finished (exit status 1).'
  WORDS = /ZLN QUILLPRESS Error: The margins leave the report's text no room on a page of 842 by 595 points: the top margin of 1440 points.* reach the page's height of 595 points\. The PDF file was not written: /

  def setup
    @out = Dir.mktmpdir('margins_', ZLN_TEST_ROOT)
    @pdf = File.join(@out, 'shed.pdf')
  end

  def start
    SCRIPTS_SET_THE_PAGE + "dll.dll_call_set_global_int('izlreports_page_image_type', 1)\n"
  end

  def assert_refused(err, told, words = WORDS)
    assert_includes told, STOPPED
    assert_match words, told
    assert_includes told, @pdf
    assert_equal 1, err.scan(/\*\*\* ERROR: /).size, "one error, and no other: #{err}"
    refute File.exist?(@pdf), 'no PDF made'
  end

  # The scripts make the report themselves, as the extension's menu items do, after the given code has
  # set it up; the call answers as on any failure of the report. Gives what the run told.
  def report_made_by_the_scripts(set_up)
    code = <<~RUBY + set_up + "p ['answered', tplan_create_report]\n"
      ENV['QUILLPRESS_OPENER'] = ''
      dll = ExtensionScripts.start_edition(ZLN_Tarnplan.new)
      HostSim.load_model('garden_shed')
      dll.dll_call_set_global_String('tplan_report_output_folder', #{@out.inspect})
      dll.dll_call_set_global_String('tplan_report_file_name', 'shed.pdf')
    RUBY
    stdout, err, status = ZlnTestEnv.run_child(code, library: 'ZLN_Tarnplan_20_2010')
    assert status.success?, err
    assert_equal '["answered", nil]', stdout.lines.last.chomp
    err
  end

  # Create in the dialog; the scripts set the page as the report begins, after the dialog's values. The
  # error dialog's picture is kept in ZLN_KEEP_MARGINS_ERROR_PICTURE when that names a file.
  def test_create_in_the_dialog_tells_the_user_of_margins_that_leave_no_room
    picture = ENV.fetch('ZLN_KEEP_MARGINS_ERROR_PICTURE', File.join(@out, 'error.png'))
    code = ReportDialogSession.opening(@out, 'shed.pdf') + start + <<~RUBY
      ExtensionScripts.before_handover = page
      steps = [
        -> { ZlnTestUi.queue_click(sid: 'create_3dpdf') },
        lambda do
          box = ZlnTestUi.find_windows(class: '#32770').find { |w| ZlnTestUi.window_info(w)[:visible] && ZlnTestUi.window_info(w)[:text].include?('Error') }
          p ['error', box && ZlnTestUi.window_info(ZlnTestUi.find_window(id: 12044, within: box))[:text],
             box && ZlnTestUi.render_window_to_png(box, #{picture.inspect})]
          ZlnTestUi.queue_click(text: 'OK', within: box) if box
        end
      ]
      run_in_dialog(dll, steps)
    RUBY
    stdout, err, status = ZlnTestEnv.run_child(code, library: 'zln_tarnplan_test')
    assert status.success?, err
    _, told, rendered = eval(stdout.lines.first) # rubocop:disable Security/Eval
    refute_nil told, "the error dialog is shown: #{err}"
    assert rendered, 'the dialog renders'
    assert_refused(err, told.gsub("\r\n", "\n"))
  end

  # The scripts make the report themselves, as the extension's menu items do: the error is told.
  def test_a_report_made_by_the_scripts_tells_of_margins_that_leave_no_room
    err = report_made_by_the_scripts(start + "page.call\n")
    assert_refused(err, err[/\*\*\* ERROR: .*/m].to_s)
  end

  # The scripts' report on a page a tenth of an inch high with no margins, its texts and logo emptied, so
  # that its table comes first: no line of a row stands on such a page, and the user reads why, with the
  # row's lines and the page named; no PDF is made.
  def test_a_report_whose_table_comes_first_on_a_page_too_low_for_a_row_tells_why
    err = report_made_by_the_scripts(<<~RUBY)
      dll.dll_call_set_global_String('tplan_page_size', '8.5x0.1')
      %w[left right top bottom].each { |side| dll.dll_call_set_global_double("rzlreports_\#{side}_margin", 0.0) }
      %w[title heading caption intro body trailer].each { |text| dll.dll_call_set_global_String("tplan_report_\#{text}", '') }
      dll.dll_call_set_global_String('tplan_logo_image_file', '')
      dll.dll_call_set_global_int('izlreports_page_image_type', 0)
    RUBY
    assert_refused(err, err[/\*\*\* ERROR: .*/m].to_s,
                   /ZLN QUILLPRESS Error: The page of 612 by 7 points has no room for a row of the report's table: its lines, [\d.]+ points high, set [\d.]+ points below the page's top, reach past the page's height of 7 points\. The PDF file was not written: /)
  end
end
