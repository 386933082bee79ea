require_relative '../test_helper'
require_relative '../report_dialog_session'
require 'open3'

# A plain introduction and body of several lines, as scripts, a style file or a saved model hold them:
# the Create Report dialog's boxes show the lines apart, Create PDF makes a report through the real
# converter with each line on its own, and the globals written back keep the lines as paragraphs. In a
# child interpreter, since the dialog's modal loop runs there.
class ReportTextLinesTest < Minitest::Test
  INTRO = "Intro one\r\nIntro two".freeze
  BODY = "Notes\r\nSecond line\r\nThird line".freeze

  def session(out)
    ReportDialogSession.opening(out, 'lines.pdf') + <<~RUBY
      dll.dll_call_set_global_String('tplan_report_intro', #{INTRO.inspect})
      dll.dll_call_set_global_String('tplan_report_body', #{BODY.inspect})
      steps = [
        -> { page(#{ReportDialogSession::PAGES.index('PDF Text Formatting')}) },
        lambda do
          p %w[tplan_report_intro tplan_report_body].map { |sid| ZlnTestUi.rich_edit_text(ZlnTestUi.find_window(sid: sid)) }
          ZlnTestUi.queue_click(sid: 'create_3dpdf')
        end,
        -> { p %w[tplan_report_intro tplan_report_body].map { |name| dll.dll_call_get_global_String(name) } }
      ]
      run_in_dialog(dll, steps)
    RUBY
  end

  def test_the_lines_of_a_plain_text_stay_apart_in_the_dialog_the_report_and_the_globals
    out = File.join(ZLN_TEST_ROOT, 'lines')
    FileUtils.mkdir_p(out)
    stdout, err, status = ZlnTestEnv.run_child(session(out), library: 'zln_tarnplan_test')
    assert status.success?, err
    boxes, globals = stdout.lines.map { |line| eval(line) } # rubocop:disable Security/Eval
    assert_equal [INTRO.split("\r\n"), BODY.split("\r\n")], boxes.map { |text| text.split(/\r\n?|\n/) },
                 'each box shows the lines apart'
    text, = Open3.capture2('pdftotext', '-layout', File.join(out, 'lines.pdf'), '-')
    lines = text.lines.map(&:strip)
    (INTRO.split("\r\n") + BODY.split("\r\n")).each do |line|
      assert_includes lines, line, "the report shows #{line.inspect} on a line of its own:\n#{text}"
    end
    assert_match(/Intro one\\par.*Intro two/m, globals[0], 'the introduction written back keeps its paragraphs')
    assert_match(/Notes\\par.*Second line\\par.*Third line/m, globals[1], 'the body written back keeps its paragraphs')
    assert_empty err.lines.grep(/\*\*\* ERROR/)
  end
end
