require_relative '../test_helper'
require_relative '../report_dialog_session'
require 'json'
require 'open3'

# Editing the Create Report dialog's texts as a user does: a click into the middle of a sample text and
# typing put the typed text there, in the format of the text around it; Ctrl+A and typing replace the
# whole text, and the report shows only what was typed, the introduction in the sample's own font. In a
# child interpreter, since the dialog's modal loop runs there.
class ReportTextEditingTest < Minitest::Test
  # Each row: the control's sid, its kind, what is typed after the click into its text, what is typed
  # over all of it (nothing: the body keeps its sample text, in the samples' font, to compare with), and
  # the sample text that must no longer reach the report.
  ROWS = [
    ['tplan_report_intro', 'rich text', 'MID', 'The walls come first, each with its price.', 'Sample Introduction'],
    ['tplan_report_body', 'rich text', 'MID', nil, nil],
    ['heading_text', 'edit box', 'MID', 'Typed heading alone', 'Sample Heading'],
    ['caption_text', 'edit box', 'MID', 'Typed caption alone', 'Sample Caption'],
    ['trailer_text', 'edit box', 'MID', 'Typed trailer alone', 'Sample Trailer']
  ].freeze

  def session(out)
    ReportDialogSession::PRELUDE + <<~RUBY
      require 'json'
      rows = #{ROWS.inspect}
      dll = ExtensionScripts.start_edition(ZLN_Tarnplan.new)
      HostSim.load_model('garden_shed')
      dll.dll_call_set_global_String('tplan_report_output_folder', #{out.inspect})
      dll.dll_call_set_global_String('tplan_report_file_name', 'texts.pdf')
      pdf = File.join(#{out.inspect}, 'texts.pdf')
      text_of = ->(w, kind) { kind == 'rich text' ? ZlnTestUi.rich_edit_text(w) : ZlnTestUi.window_info(w)[:text] }
      steps = [
        -> { page(#{ReportDialogSession::PAGES.index('PDF Text Formatting')}) },
        -> {
          rows.each do |sid, kind, middle, _all|
            w = ZlnTestUi.find_window(sid: sid)
            before = text_of.call(w, kind)
            left, top, = ZlnTestUi.window_info(w)[:window_rect]
            ZlnTestUi.queue_click_at(left + 40, top + 10)
            ZlnTestUi.queue_typing(middle)
            ZlnTestUi.queue_callback("typed into \#{sid}") do
              rtf = kind == 'rich text' ? ZlnTestUi.rich_edit_rtf(w) : nil
              puts JSON.generate(['middle', sid, before, text_of.call(w, kind), rtf])
            end
          end
        },
        -> {
          rows.each do |sid, kind, _middle, all|
            next unless all

            ZlnTestUi.queue_click(sid: sid)
            ZlnTestUi.queue_key('A'.ord, ZlnTestUi::CONTROL)
            ZlnTestUi.queue_typing(all)
            next unless kind == 'rich text'

            ZlnTestUi.queue_callback("typed over \#{sid}") do
              puts JSON.generate(['all', sid, ZlnTestUi.rich_edit_rtf(ZlnTestUi.find_window(sid: sid))])
            end
          end
          ZlnTestUi.queue_click(sid: 'create_3dpdf')
        },
        -> { ZlnTestUi.queue_close(class: 'Czlr2pdfDlg') }
      ]
      ZlnTestUi.queue_callback('start') { run_steps(steps) }
      dll.dll_call_load_dialog('tplan_report_tabs')
    RUBY
  end

  def test_typing_lands_where_the_user_clicked_and_ctrl_a_replaces_all
    out = File.join(ZLN_TEST_ROOT, 'texts')
    FileUtils.mkdir_p(out)
    stdout, err, status = ZlnTestEnv.run_child(session(out), library: 'zln_tarnplan_test')
    assert status.success?, err
    records = stdout.lines.map { |line| JSON.parse(line) }
    typed = records.select { |kind, *| kind == 'middle' }
    assert_equal ROWS.map(&:first), typed.map { |row| row[1] }
    typed.each do |_, sid, before, after, rtf|
      # The text lands at a character boundary inside the sample, not in front of it or behind it.
      split = (1...before.size).find { |k| after == before[0, k] + 'MID' + before[k..] }
      refute_nil split, "#{sid}: #{before.inspect} became #{after.inspect}"
      next unless rtf

      # In the sample's format: the RTF holds the typed letters in one run with the sample's letters
      # around them, with no change of format between.
      assert_includes rtf, before[split - 1] + 'MID' + before[split], "#{sid}: typed in the sample's format"
    end
    # Ctrl+A and typing leave the introduction one run in the sample's format, the typed sentence alone.
    intro_rtf = typed.assoc('middle')[4]
    intro = ROWS.assoc('tplan_report_intro')
    assert_equal [['all', 'tplan_report_intro', intro_rtf.sub(typed.assoc('middle')[3], intro[3])]],
                 records.select { |kind, *| kind == 'all' }

    pdf = File.join(out, 'texts.pdf')
    text, = Open3.capture2('pdftotext', pdf, '-')
    text = text.split.join(' ')
    typed.each do |_, sid, _before, after|
      _, _kind, _middle, all, sample = ROWS.assoc(sid)
      next assert_includes(text, after, "#{sid}: the text as typed reaches the report") unless all

      assert_includes text, all, "#{sid}: the typed text reaches the report"
      refute_includes text, sample, "#{sid}: Ctrl+A and typing replaced all of the sample"
    end
    # The introduction's sentence in the samples' size: its words as tall as the body's sample words.
    heights = ReportDialogSession.word_heights(pdf)
    assert_equal heights.assoc('Body')&.last, heights.assoc('walls')&.last, "the typed sentence in the introduction's size"
    assert_empty err.lines.grep(/\*\*\* ERROR/)
  end
end
