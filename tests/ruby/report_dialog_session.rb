require 'open3'

# The start of a child interpreter's session with the Create Report dialog, driven through the scripted
# user of zln_test_ui: the steps and the user's ways of typing into the dialog's controls.
module ReportDialogSession
  # The standard edition's pages, in the order of the page list (page(position) shows one).
  PAGES = ['Attribute Selection', 'Attribute Filters', 'Text Substitutions', 'PDF Text Formatting', 'Project',
           'PDF Page Layout', 'PDF Properties', 'Other Options', 'Support Functions'].freeze

  # The session's steps run one after the other: each queues the user's actions, then a callback that
  # queues the next step, so a step can find the windows the earlier ones opened.
  PRELUDE = <<~RUBY
    require 'fileutils'
    require File.join(#{ZlnTestEnv::LIB_DIR.inspect}, 'zln_test_ui')
    ENV['QUILLPRESS_OPENER'] = ''
    def run_steps(steps, index = 0)
      steps[index].call
      ZlnTestUi.queue_callback("step \#{index + 1}") { run_steps(steps, index + 1) } if index + 1 < steps.size
    end
    # Clicks into a control, by its sid or as found (or its edit part, as a value box has one), selects what
    # it holds and types over it.
    def type_over(sid, text, part: nil)
      target = sid.is_a?(String) ? ZlnTestUi.find_window(sid: sid) : sid
      target = ZlnTestUi.find_window(class: part, within: target) || target if part
      ZlnTestUi.queue_click(target)
      ZlnTestUi.queue_key('A'.ord, ZlnTestUi::CONTROL)
      ZlnTestUi.queue_typing(text)
    end
    # Clicks into a rich-text box and types at the end of its text (Ctrl+End: End alone ends the line).
    def type_at_end(sid, text)
      ZlnTestUi.queue_click(sid: sid)
      ZlnTestUi.queue_key(0x23, ZlnTestUi::CONTROL)
      ZlnTestUi.queue_typing(text)
    end
    def page(position) = ZlnTestUi.queue_list_click({ id: 5001 }, position)
    # The PDF Properties page and the output strip share the sids of their name boxes and Browse buttons:
    # each is found in its own sub-dialog, where is :page or :strip.
    def output_control(where, sid)
      beside = ZlnTestUi.find_window(sid: where == :page ? 'pdf_title' : 'make_name_unique')
      ZlnTestUi.find_window(sid: sid, within: ZlnTestUi.window_info(beside)[:parent])
    end
    # Opens the Create Report dialog, runs the steps in it and closes it after the last.
    def run_in_dialog(dll, steps)
      steps += [-> { ZlnTestUi.queue_close(class: 'Czlr2pdfDlg') }]
      ZlnTestUi.queue_callback('start') { run_steps(steps) }
      dll.dll_call_load_dialog('tplan_report_tabs')
    end
  RUBY

  # The session's start: the standard edition with the garden shed open and the report's output named.
  def self.opening(folder, file_name)
    PRELUDE + <<~RUBY
      dll = ExtensionScripts.start_edition(ZLN_Tarnplan.new)
      HostSim.load_model('garden_shed')
      dll.dll_call_set_global_String('tplan_report_output_folder', #{folder.inspect})
      dll.dll_call_set_global_String('tplan_report_file_name', #{file_name.inspect})
    RUBY
  end

  # The words of a report's PDF with their heights, in reading order: [[word, height], ...].
  def self.word_heights(pdf)
    html, = Open3.capture2('pdftotext', '-bbox', pdf, '-')
    html.scan(/<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</).map do |y0, y1, word|
      [word, (y1.to_f - y0.to_f).round(1)]
    end
  end
end
