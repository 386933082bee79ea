require_relative '../test_helper'
require_relative '../report_dialog_session'
require 'json'
require 'open3'

# The Create Report dialog's two rich-text boxes as a user meets them: emptied and typed into, they keep
# the format of the text that was there (in the box, the saved RTF and the PDF); filled past their
# height, they scroll to the caret, and their scroll bar, the wheel and clicks work on the scrolled text.
# In a child interpreter, since the dialog's modal loop runs there.
class ReportTextBoxTest < Minitest::Test
  TEXT_PAGE = ReportDialogSession::PAGES.index('PDF Text Formatting')
  # 300 characters of words, typed at the end of the introduction.
  WORDS = ('Walls and doors come first, each with its price. ' * 7)[0, 300]
  # Each row: the box's sid, the key that deletes all of it after Ctrl+A, and what is typed then.
  EMPTIED = [
    ['tplan_report_intro', 0x2E, 'Typed into an emptied introduction'],
    ['tplan_report_body', 0x08, 'Typed into an emptied body']
  ].freeze

  def emptying_session(out)
    ReportDialogSession::PRELUDE + <<~RUBY
      require 'json'
      dll = ExtensionScripts.start_edition(ZLN_Tarnplan.new)
      HostSim.load_model('garden_shed')
      dll.dll_call_set_global_String('tplan_report_output_folder', #{out.inspect})
      dll.dll_call_set_global_String('tplan_report_file_name', 'texts.pdf')
      pdf = File.join(#{out.inspect}, 'texts.pdf')
      steps = [
        -> { page(#{TEXT_PAGE}) },
        -> {
          #{EMPTIED.inspect}.each do |sid, _key, _typed|
            w = ZlnTestUi.find_window(sid: sid)
            puts JSON.generate(['sample', sid, ZlnTestUi.rich_edit_text(w), ZlnTestUi.rich_edit_rtf(w)])
          end
          # The untouched samples first, for their words' heights.
          ZlnTestUi.queue_click(sid: 'create_3dpdf')
          ZlnTestUi.queue_callback('keep the untouched report') { File.rename(pdf, File.join(#{out.inspect}, 'samples.pdf')) }
        },
        -> {
          #{EMPTIED.inspect}.each do |sid, key, typed|
            ZlnTestUi.queue_click(sid: sid)
            ZlnTestUi.queue_key('A'.ord, ZlnTestUi::CONTROL)
            ZlnTestUi.queue_key(key)
            ZlnTestUi.queue_typing(typed)
          end
          ZlnTestUi.queue_click(sid: 'create_3dpdf')
          ZlnTestUi.queue_callback('saved') do
            #{EMPTIED.inspect}.each do |sid, *|
              puts JSON.generate(['saved', sid, ZlnTestUi.rich_edit_text(ZlnTestUi.find_window(sid: sid)),
                                  dll.dll_call_get_global_String(sid)])
            end
          end
        },
        -> { ZlnTestUi.queue_close(class: 'Czlr2pdfDlg') }
      ]
      ZlnTestUi.queue_callback('start') { run_steps(steps) }
      dll.dll_call_load_dialog('tplan_report_tabs')
    RUBY
  end

  # The face and the size (half points) in force where the text first stands in the RTF.
  def format_before(rtf, text)
    at = rtf.index(text) or flunk("#{text.inspect} not in #{rtf}")
    head = rtf[0, at]
    font = head.scan(/\\f(\d+)(?![a-z\d])/).last&.first
    size = head.scan(/\\fs(\d+)/).last&.first
    face = rtf[/\{\\f#{font}(?:\\[a-z]+\d*)*\s*([^;{}]+);/, 1]
    [face&.strip, size&.to_i]
  end

  # The words of a PDF with their heights: { word => height }, the first of each word.
  def word_heights(pdf) = ReportDialogSession.word_heights(pdf).reverse.to_h

  def test_an_emptied_box_types_in_the_format_of_the_text_it_held
    out = File.join(ZLN_TEST_ROOT, 'emptied')
    FileUtils.mkdir_p(out)
    stdout, err, status = ZlnTestEnv.run_child(emptying_session(out), library: 'zln_tarnplan_test')
    assert status.success?, err
    records = stdout.lines.map { |line| JSON.parse(line) }
    samples = records.select { |kind, *| kind == 'sample' }
    saved = records.select { |kind, *| kind == 'saved' }
    assert_equal EMPTIED.map(&:first), saved.map { |row| row[1] }
    sample_heights = word_heights(File.join(out, 'samples.pdf'))
    typed_heights = word_heights(File.join(out, 'texts.pdf'))
    EMPTIED.each do |sid, _key, typed|
      _, _, sample_text, sample_rtf = samples.find { |row| row[1] == sid }
      _, _, text, rtf = saved.find { |row| row[1] == sid }
      assert_equal typed, text, "#{sid}: the box holds only what was typed"
      first_word = sample_text.split.first
      sample_format = format_before(sample_rtf, first_word)
      refute_nil sample_format[0]
      assert_equal sample_format, format_before(rtf, typed), "#{sid}: the saved RTF keeps the sample's face and size"
      refute_includes rtf, 'MS Shell Dlg', "#{sid}: not the control's own font"
      # In the PDF, the typed words are as tall as the sample's words were (its second word: the first,
      # "Sample", also begins the report's heading).
      expected = sample_heights[sample_text.split[1]]
      refute_nil expected, "#{sample_text} in the untouched report"
      typed.split.each { |word| assert_equal expected, typed_heights[word], "#{sid}: #{word} in the PDF" }
    end
    assert_empty err.lines.grep(/\*\*\* ERROR/)
  end

  # 300 characters typed at the end of the introduction, then the bar's up arrow twice, the wheel a
  # notch, and a click into the first line in view.
  def scrolling_session(png)
    ReportDialogSession::PRELUDE + <<~RUBY
      require 'json'
      dll = ExtensionScripts.start_edition(ZLN_Tarnplan.new)
      HostSim.load_model('garden_shed')
      steps = [
        -> { page(#{TEXT_PAGE}) },
        -> {
          box = ZlnTestUi.find_window(sid: 'tplan_report_intro')
          info = ZlnTestUi.window_info(box)
          left, top, right, bottom = info[:window_rect]
          bar_x = right - 1 - 8
          view = lambda do |what|
            ZlnTestUi.queue_callback(what) do
              puts JSON.generate([what, ZlnTestUi.rich_edit_caret(box), ZlnTestUi.vertical_scroll(box),
                                  ZlnTestUi.window_info(box)[:client_rect], ZlnTestUi.rich_edit_text(box)])
            end
          end
          view.call('before')
          type_at_end('tplan_report_intro', #{(' ' + WORDS).inspect})
          view.call('typed')
          ZlnTestUi.queue_callback('render') do
            ZlnTestUi.render_window_to_png(ZlnTestUi.find_window(class: 'Czlr2pdfDlg'), #{png.inspect})
          end
          2.times { ZlnTestUi.queue_click_at(bar_x, top + 1 + 8) }
          view.call('up arrow twice')
          ZlnTestUi.queue_mouse_wheel((left + right) / 2, (top + bottom) / 2, 120)
          view.call('wheel a notch')
          ZlnTestUi.queue_click_at(left + 40, top + 1 + 6)
          view.call('click on the first line in view')
        },
        -> { ZlnTestUi.queue_close(class: 'Czlr2pdfDlg') }
      ]
      ZlnTestUi.queue_callback('start') { run_steps(steps) }
      dll.dll_call_load_dialog('tplan_report_tabs')
    RUBY
  end

  def test_the_introduction_scrolls_to_the_caret_and_back
    png = File.join(ZLN_TEST_ROOT, 'scrolled_introduction.png')
    stdout, err, status = ZlnTestEnv.run_child(scrolling_session(png), library: 'zln_tarnplan_test')
    assert status.success?, err
    views = stdout.lines.to_h { |line| what, *rest = JSON.parse(line); [what, rest] }
    caret, bar, client, text = views['before']
    height = client[3]
    assert_equal 0, bar['position']
    assert_operator bar['max'] + 1, :<=, bar['page'] + 20, 'the sample fits, or nearly'

    caret, bar, _, text = views['typed']
    assert text.end_with?(WORDS), text[-60..]
    assert_equal text.size, caret['position'], 'the caret at the end of the text'
    assert_operator caret['y'], :>=, 0, "the caret's line in view"
    assert_operator caret['y'], :<, height - 10, "the caret's line in view"
    highest = bar['max'] + 1 - bar['page']
    assert_operator highest, :>, 3 * 18, 'the text runs far past the box'
    assert_equal highest, bar['position'], 'scrolled to the end, the thumb at the bottom'
    assert File.exist?(png)

    # The first arrow click shows the line cut by the top edge whole, the second scrolls a whole line;
    # the wheel scrolls three whole lines a notch.
    _, up, = views['up arrow twice']
    _, wheel, = views['wheel a notch']
    line = (up['position'] - wheel['position']) / 3
    assert_operator line, :>, 10, 'a line of 12-point text'
    assert_equal up['position'] - 3 * line, wheel['position']
    assert_operator highest - up['position'], :>, line, 'more than a line up'
    assert_operator highest - up['position'], :<=, 2 * line, 'at most two lines up'

    caret, clicked, = views['click on the first line in view']
    assert_equal wheel['position'], clicked['position'], 'a click in view does not scroll'
    assert_operator caret['y'], :<, line, 'the caret on the first line in view'
    assert_operator caret['position'], :<, text.size - 100, 'in the scrolled text, far from the end'
    assert_empty err.lines.grep(/\*\*\* ERROR/)
  end
end
