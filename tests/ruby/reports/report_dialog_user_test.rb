require_relative '../test_helper'
require_relative '../report_dialog_session'
require 'open3'

# The Create Report dialog as a new user meets it: a fresh profile, each kind of control on each page
# typed into, chosen or ticked through the scripted user, Create pressed in the output strip, and each
# value found in the converter's argument file or in the PDF. In a child interpreter, since the dialog's
# modal loop runs there.
class ReportDialogUserTest < Minitest::Test
  # Each row: the page, the kind of control, what the user does there (Ruby of the session), and where the
  # value shows: the PDF's text or a record of the argument file.
  ROWS = [
    ['PDF Text Formatting', 'edit box', "type_over('title_text', 'East Wing Quantities')", :pdf, 'East Wing Quantities'],
    ['PDF Text Formatting', 'edit box', "type_over('heading_text', 'Ground Floor Heading')", :pdf, 'Ground Floor Heading'],
    ['PDF Text Formatting', 'rich text', "type_at_end('tplan_report_intro', ' Intro typed here.')", :pdf, 'Intro typed here.'],
    ['PDF Text Formatting', 'edit box', "type_over('caption_text', 'Seen from the south')", :pdf, 'Seen from the south'],
    ['PDF Text Formatting', 'rich text', "type_at_end('tplan_report_body', ' Body typed here.')", :pdf, 'Body typed here.'],
    ['PDF Text Formatting', 'edit box', "type_over('trailer_text', 'Trailer typed here')", :pdf, 'Trailer typed here'],
    ['PDF Page Layout', 'combo', "ZlnTestUi.queue_choose({ sid: 'page_combo' }, 'Legal')", :args, 'PAGE_HEIGHT;612'],
    ['PDF Page Layout', 'radio', "ZlnTestUi.queue_click(sid: 'landscape')", :args, 'PAGE_WIDTH;1008'],
    ['PDF Page Layout', 'margin box', "ZlnTestUi.queue_click(sid: 'radio_tab_2')", nil, nil],
    ['PDF Page Layout', 'margin box', "type_over('left_margin', '1.5', part: 'Edit')", :args, 'LEFT_MARGIN;108'],
    ['PDF Page Layout', 'margin box', "type_over('top_margin', '0.75', part: 'Edit')", :args, 'TOP_MARGIN;54'],
    ['PDF Properties', 'edit box', "type_over('pdf_title', 'Typed document title')", :args, 'DOCUMENT_TITLE;Typed document title'],
    ['PDF Properties', 'check box', "ZlnTestUi.queue_click(sid: 'hide_toolbar')", :args, 'M_BHIDETOOLBAR;1'],
    ['Other Options', 'check box', "ZlnTestUi.queue_click(sid: 'fit_tables')", :args, 'FIT_TABLES_TO_WIDTH;']
  ].freeze
  PAGES = ReportDialogSession::PAGES

  def session(out)
    # A page is shown in a step of its own, so that the next step finds its controls.
    steps = ROWS.each_with_index.flat_map do |(page, _kind, action), i|
      shown = i.positive? && ROWS[i - 1][0] == page ? [] : ["-> { page(#{PAGES.index(page)}) }"]
      shown + ["-> { #{action} }"]
    end
    ReportDialogSession::PRELUDE + <<~RUBY
      dll = ExtensionScripts.start_edition(ZLN_Tarnplan.new)
      HostSim.load_model('garden_shed')
      dll.dll_call_set_global_String('tplan_report_output_folder', #{out.inspect})
      dll.dll_call_set_global_String('tplan_report_file_name', 'typed.pdf')
      steps = [#{steps.join(",\n")}]
      # Every page is visited before the report is made; Create is pressed in the output strip.
      steps << -> { #{(0...PAGES.size).map { |i| "page(#{i})" }.join('; ')}; ZlnTestUi.queue_click(sid: 'create_3dpdf') }
      steps << -> { puts 'args ' + dll.dll_call_get_global_String('szln_rtf_arg_file'); ZlnTestUi.queue_close(class: 'Czlr2pdfDlg') }
      ZlnTestUi.queue_callback('start') { run_steps(steps) }
      dll.dll_call_load_dialog('tplan_report_tabs')
    RUBY
  end

  def test_every_kind_of_control_on_every_page_reaches_the_report
    out = File.join(ZLN_TEST_ROOT, 'typed')
    FileUtils.mkdir_p(out)
    stdout, err, status = ZlnTestEnv.run_child(session(out), library: 'zln_tarnplan_test')
    assert status.success?, err
    arguments = File.read(stdout[/^args (.*)$/, 1], encoding: 'UTF-8')
    text, = Open3.capture2('pdftotext', File.join(out, 'typed.pdf'), '-')
    text = text.split.join(' ')
    lost = ROWS.select(&:last).reject do |_page, _kind, _action, where, expected|
      where == :pdf ? text.include?(expected) : arguments.include?("*@KEY:#{expected}")
    end
    assert_empty lost.map { |page, kind, _action, where, expected| "#{page}, #{kind}: #{expected} (#{where})" },
                 'every value the user set reaches the report'
    assert_empty err.lines.grep(/\*\*\* ERROR/), 'opening, visiting every page and creating trace no error'
  end

  # The attribute page's rows ticked after None, one click each; then Create in the output strip. What the
  # attribute report dialog stored before (the globals of its columns) is stale by then.
  def columns_session(out, ticked)
    ReportDialogSession.opening(out, 'columns.pdf') + <<~RUBY
      dll.dll_call_set_global_int('itplan_report_fields', 2)
      [['$name', 'Name'], ['zln_price', 'Price']].each.with_index(1) do |(name, heading), k|
        dll.dll_call_set_global_String("tplan_report_name\#{k}", name)
        dll.dll_call_set_global_String("tplan_report_heading\#{k}", heading)
      end
      steps = [
        -> { page(0) },
        -> { ZlnTestUi.queue_click(sid: 'clear_all') },
        -> { #{ticked.inspect}.each { |row| ZlnTestUi.queue_list_click({ sid: 'list_box_1' }, row, 0, :state_image) } },
        -> { ZlnTestUi.queue_click(sid: 'create_3dpdf') },
        -> {
          p ZlnTestUi.list_items(sid: 'list_box_1').select { |row| row[:check] }.map { |row| row[:texts][0] }
          p File.read(File.join(ExtensionScripts.temporary_folder, 'ZLN_tplan_report_attrs.csv')).lines.first.to_s.chomp
        }
      ]
      run_in_dialog(dll, steps)
    RUBY
  end

  # The report's table has the columns ticked on the attribute page, in the page's order whatever order
  # they were ticked in; none ticked makes a report without a table. Never the columns stored before.
  def test_the_columns_ticked_on_the_attribute_page_are_the_reports_table
    count, cost, description = ['$count - "Count"', 'cost - "Cost"', 'description - "Description"']
    [
      [[description, cost, count], 'Count,Cost,Description', /Count\s+Cost\s+Description\n/],
      [[], '', nil]
    ].each_with_index do |(ticked, header, table), i|
      out = File.join(ZLN_TEST_ROOT, "columns#{i}")
      FileUtils.mkdir_p(out)
      stdout, err, status = ZlnTestEnv.run_child(columns_session(out, ticked), library: 'zln_tarnplan_test')
      assert status.success?, err
      rows, csv_header = stdout.lines.map { |line| eval(line) } # rubocop:disable Security/Eval
      assert_equal [count, cost, description] & ticked, rows, 'the page shows the ticks'
      assert_equal header, csv_header.delete_prefix("\uFEFF"), "the table's columns, ticked #{ticked}"
      text, = Open3.capture2('pdftotext', '-layout', File.join(out, 'columns.pdf'), '-')
      table ? assert_match(table, text) : refute_match(/Count|Cost|Description/, text)
      refute_match(/\b(Name|Price)\b/, text, 'not the columns stored before')
      assert_includes text.split.join(' '), 'Ledged and braced' if ticked.include?(description)
      assert_empty err.lines.grep(/\*\*\* ERROR/)
    end
  end

  # The file name set in one of its two boxes (the PDF Properties page's or the output strip's) by the
  # action, Ruby of the session, after the page was shown or before; then the page left and shown again,
  # and Create: what both boxes show after the action and after the page came back, and the name the
  # report was made under with the PDFs of the output folder. The dialog's picture after the action goes
  # to picture.
  def file_name_session(out, action, page_first, picture)
    show_page = "page(#{PAGES.index('PDF Properties')})"
    ReportDialogSession.opening(out, 'old.pdf') + <<~RUBY
      control = method(:output_control)
      type_name = lambda do |where, text|
        ZlnTestUi.queue_click(control.call(where, 'report_file_name'))
        ZlnTestUi.queue_key('A'.ord, ZlnTestUi::CONTROL)
        ZlnTestUi.queue_typing(text)
      end
      shown = -> { %i[page strip].map { |where| ZlnTestUi.window_info(control.call(where, 'report_file_name'))[:text] } }
      steps = #{page_first ? "[-> { #{show_page} }, -> { #{action} }]" : "[-> { #{action} }, -> { #{show_page} }]"}
      steps << lambda do
        p shown.call
        ZlnTestUi.render_window_to_png(ZlnTestUi.find_window(class: 'Czlr2pdfDlg'), #{picture.inspect})
        page(0)
      end
      steps << -> { #{show_page} }
      steps << -> { p shown.call; ZlnTestUi.queue_click(sid: 'create_3dpdf') }
      steps << -> { p [dll.dll_call_get_global_String('tplan_report_file_name'), Dir.children(#{out.inspect}).select { |f| f.end_with?('.pdf') }] }
      run_in_dialog(dll, steps)
    RUBY
  end

  # The PDF Properties page and the output strip show one file name: typed in either box, or chosen with
  # the page's Browse, both show it at once and after the page was left, and the report is made under it.
  def test_a_file_name_typed_in_either_box_is_the_reports_and_both_show_it
    [
      [:page, 'Typed on the page.pdf', true, "type_name.call(:page, 'Typed on the page.pdf')"],
      [:strip, 'Typed in the strip.pdf', false, "type_name.call(:strip, 'Typed in the strip.pdf')"],
      [:browse, 'Browsed.pdf', true, "ZlnTestUi.queue_click(control.call(:page, 'browse')); " \
                                     "ZlnTestUi.queue_answer(:file_picker, 1, File.join(%s, 'Browsed.pdf'))"]
    ].each do |how, name, page_first, action|
      out = File.join(ZLN_TEST_ROOT, "file_name_#{how}")
      FileUtils.mkdir_p(out)
      picture = ENV.fetch('ZLN_KEEP_FILE_NAME_PICTURE', File.join(out, 'dialog.png')).sub('.png', "_#{how}.png")
      session = file_name_session(out, format(action, out.inspect), page_first, picture)
      stdout, err, status = ZlnTestEnv.run_child(session, library: 'zln_tarnplan_test')
      assert status.success?, err
      after_action, after_return, made = stdout.lines.map { |line| eval(line) } # rubocop:disable Security/Eval
      assert_equal [name, name], after_action, "#{how}: both boxes show the name"
      assert_equal [name, name], after_return, "#{how}: the page shown again shows it"
      assert_equal [name, [name]], made, "#{how}: the report's name and the PDF made"
      assert_equal "\x89PNG".b, File.binread(picture, 4)
      assert_empty err.lines.grep(/\*\*\* ERROR/)
    end
  end

  # A session that makes the report with Create in the output strip, then clicks Open there; after_open
  # is Ruby of the step that follows the click (it runs in the error dialog's loop when one opened).
  def open_after_create_session(out, pdf, opened, after_open: '')
    ReportDialogSession::PRELUDE + <<~RUBY
      dll = ExtensionScripts.start_edition(ZLN_Tarnplan.new)
      HostSim.load_model('garden_shed')
      dll.dll_call_set_global_String('tplan_report_output_folder', #{out.inspect})
      dll.dll_call_set_global_String('tplan_report_file_name', #{File.basename(pdf).inspect})
      dll.dll_call_set_global_bool('btplan_launch_report', true)
      dll.dll_call_set_global_int('izlreports_page_image_type', 1)
      steps = [
        -> { ZlnTestUi.queue_click(sid: 'create_3dpdf') },
        -> { p ['made', File.file?(#{pdf.inspect}), File.exist?(#{opened.inspect})]; ZlnTestUi.queue_click(sid: 'open') },
        -> { #{after_open} },
        -> { ZlnTestUi.queue_close(class: 'Czlr2pdfDlg') }
      ]
      ZlnTestUi.queue_callback('start') { run_steps(steps) }
      dll.dll_call_load_dialog('tplan_report_tabs')
    RUBY
  end

  # Open in the output strip, after Create made the report, hands that PDF to the program of PDF files (the
  # stub opener of the tests); the converter and the library opened nothing before it.
  def test_open_in_the_output_strip_opens_the_report_create_made
    out = File.join(ZLN_TEST_ROOT, 'open')
    FileUtils.mkdir_p(out)
    pdf = File.join(out, 'shed.pdf')
    opened = File.join(ZLN_TEST_ROOT, 'opened.txt')
    FileUtils.rm_f(opened)
    stdout, err, status = ZlnTestEnv.run_child(open_after_create_session(out, pdf, opened), library: 'zln_tarnplan_test')
    assert status.success?, err
    assert_equal '["made", true, false]', stdout.lines.first&.chomp, 'Create made the PDF and opened nothing'
    ZlnTestEnv.wait_until { File.exist?(opened) }
    assert_equal [pdf], File.exist?(opened) ? File.readlines(opened, chomp: true) : [], 'Open handed the PDF to its program'
    assert_empty err.lines.grep(/\*\*\* ERROR/)
  end

  # A user with no program for PDF files: no association, the desktop's database names none (its
  # configuration folders hold no mimeapps.list), and an xdg-open that would take 5 s to say it found none.
  # Ruby for the session's start, and the folder.
  def no_pdf_program(out)
    bin = File.join(out, 'bin')
    no_programs = File.join(out, 'no_programs')
    FileUtils.mkdir_p([bin, no_programs])
    File.write(File.join(bin, 'xdg-open'), "#!/bin/sh\ntouch '#{File.join(out, 'opener-started')}'\nsleep 5\n" \
                                            "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n")
    File.chmod(0o755, File.join(bin, 'xdg-open'))
    <<~RUBY
      ENV['PATH'] = #{bin.inspect} + ':' + ENV['PATH']
      ENV['XDG_CONFIG_HOME'] = ENV['XDG_CONFIG_DIRS'] = #{no_programs.inspect}
    RUBY
  end

  # A step that finds the visible error dialog, prints its caption, text and whether it rendered to the
  # picture, and presses OK.
  def error_dialog_step(picture)
    <<~RUBY.gsub("\n", '; ')
      dialog = ZlnTestUi.find_windows(class: '#32770').find { |w| ZlnTestUi.window_info(w)[:visible] && ZlnTestUi.window_info(w)[:text].include?('Error') }
      text = dialog && ZlnTestUi.window_info(ZlnTestUi.find_window(id: 12044, within: dialog))[:text]
      p ['error', dialog && ZlnTestUi.window_info(dialog)[:text], text, dialog && ZlnTestUi.render_window_to_png(dialog, #{picture.inspect})]
      ZlnTestUi.queue_click(text: 'OK', within: dialog) if dialog
    RUBY
  end

  # Open shows the error dialog that a failed launch gives, decided before any opener starts, so that a
  # slow opener on a busy machine cannot hide it; the dialog's picture is kept in
  # ZLN_KEEP_OPEN_ERROR_PICTURE when that names a file.
  def test_open_with_no_program_for_the_pdf_shows_the_launch_error
    out = File.join(ZLN_TEST_ROOT, 'open_no_program')
    pdf = File.join(out, 'shed.pdf')
    picture = ENV.fetch('ZLN_KEEP_OPEN_ERROR_PICTURE', File.join(out, 'error.png'))
    look = no_pdf_program(out)
    code = open_after_create_session(out, pdf, File.join(out, 'none'), after_open: error_dialog_step(picture))
    stdout, err, status = ZlnTestEnv.run_child(code.sub("dll = ExtensionScripts", look + "dll = ExtensionScripts"),
                                               library: 'zln_tarnplan_test')
    assert status.success?, err
    lines = stdout.lines.map(&:chomp)
    assert_equal '["made", true, false]', lines[0]
    _, title, text, rendered = eval(lines[1]) # rubocop:disable Security/Eval
    assert_match(/\ATarnplan Error \(/, title.to_s, 'the error dialog is shown')
    assert_includes text.to_s, "Unable to PDF file.\r\n\r\nCannot launch file: #{pdf}"
    assert rendered, 'the dialog renders'
    assert_equal "\x89PNG".b, File.binread(picture, 4)
    assert_equal 1, err.scan(/\*\*\* ERROR: Unable to PDF file/).size, 'one error for one click'
    refute File.exist?(File.join(out, 'opener-started')), 'no opener was started'
  end

  # Create with "Show report when complete" (on by default) and no program for PDF files: the converter
  # makes the PDF and says that it could not show it; the library tells the user so, naming the PDF. The
  # dialog's picture is kept in ZLN_KEEP_CREATE_ERROR_PICTURE when that names a file.
  def test_create_showing_the_report_with_no_program_for_the_pdf_tells_the_user
    out = File.join(ZLN_TEST_ROOT, 'create_no_program')
    pdf = File.join(out, 'shed.pdf')
    picture = ENV.fetch('ZLN_KEEP_CREATE_ERROR_PICTURE', File.join(out, 'error.png'))
    code = ReportDialogSession::PRELUDE + no_pdf_program(out) + <<~RUBY
      ENV.delete('QUILLPRESS_OPENER')
      dll = ExtensionScripts.start_edition(ZLN_Tarnplan.new)
      HostSim.load_model('garden_shed')
      dll.dll_call_set_global_String('tplan_report_output_folder', #{out.inspect})
      dll.dll_call_set_global_String('tplan_report_file_name', 'shed.pdf')
      dll.dll_call_set_global_int('izlreports_page_image_type', 1)
      steps = [
        -> { ZlnTestUi.queue_click(sid: 'create_3dpdf') },
        -> { #{error_dialog_step(picture)} },
        -> {
          p ['made', File.file?(#{pdf.inspect}), dll.dll_call_get_global_bool('btplan_launch_report')]
          ZlnTestUi.queue_close(class: 'Czlr2pdfDlg')
        }
      ]
      ZlnTestUi.queue_callback('start') { run_steps(steps) }
      dll.dll_call_load_dialog('tplan_report_tabs')
    RUBY
    stdout, err, status = ZlnTestEnv.run_child(code, library: 'zln_tarnplan_test')
    assert status.success?, err
    lines = stdout.lines.map(&:chomp)
    _, title, text, rendered = eval(lines[0]) # rubocop:disable Security/Eval
    assert_match(/\ATarnplan Error \(/, title.to_s, 'the error dialog is shown')
    assert_includes text.to_s, "The PDF report was made, but no program could show it.\r\n\r\nCannot launch file: #{pdf}"
    assert rendered, 'the dialog renders'
    assert_equal "\x89PNG".b, File.binread(picture, 4)
    assert_equal '["made", true, true]', lines[1], 'the report stays made; "Show report when complete" was on by default'
    assert_equal 1, err.scan(/\*\*\* ERROR: /).size, 'one error, and no other'
    refute File.exist?(File.join(out, 'opener-started')), 'no opener was started'
  end

  # The pages that hold no setting of the library give the ways to what belongs there: the support page
  # opens the support dialog, the partner's attribute page the Define Attributes window and the quick guide.
  def test_the_support_and_attribute_settings_pages_open_their_windows
    code = ReportDialogSession::PRELUDE + <<~'RUBY'
      dll = ExtensionScripts.start_edition(Qadro_5D.new, partner: true)
      HostSim.load_model('garden_shed')
      shown = ->(text) { !ZlnTestUi.find_window(text: text, visible: true).nil? }
      steps = [
        -> { page(8) },
        -> { ZlnTestUi.queue_click(sid: 'support_dialog') },
        -> { p ['support', shown.call('Qadro 5D Support')]; page(0) },
        -> { ZlnTestUi.queue_click(sid: 'quick_guide') },
        -> {
          p ['guide', shown.call('Attributes - Quick Guide  QJ19qd5')]
          ZlnTestUi.queue_click(sid: 'define_attributes')
          ZlnTestUi.queue_callback('define') { p ['define', shown.call('Qadro 5D - Define Attributes and Formulas')] }
        },
        -> { ZlnTestUi.queue_close(class: 'Czlr2pdfDlg') }
      ]
      ZlnTestUi.queue_callback('start') { run_steps(steps) }
      dll.dll_call_load_dialog('tplan_report_tabs')
    RUBY
    stdout, err, status = ZlnTestEnv.run_child(code, library: 'Qadro_5D_20_2010')
    assert status.success?, err
    assert_equal ['["support", true]', '["guide", true]', '["define", true]'], stdout.lines.map(&:chomp)
  end

  # The partner edition started as its scripts start it: its own caption, numbered pages and texts.
  def test_the_partner_edition_started_by_its_scripts_shows_its_own_dialog_and_report
    out = File.join(ZLN_TEST_ROOT, 'partner')
    FileUtils.mkdir_p(out)
    code = ReportDialogSession::PRELUDE + <<~RUBY
      dll = ExtensionScripts.start_edition(Qadro_5D.new, partner: true)
      HostSim.load_model('garden_shed')
      dll.dll_call_set_global_String('tplan_report_output_folder', #{out.inspect})
      dll.dll_call_set_global_String('tplan_report_file_name', 'partner.pdf')
      ZlnTestUi.queue_callback('open') do
        dialog = ZlnTestUi.find_window(class: 'Czlr2pdfDlg')
        p [ZlnTestUi.window_info(dialog)[:text], ZlnTestUi.window_info(ZlnTestUi.find_window(id: 45075, within: dialog))[:text]]
      end
      ZlnTestUi.queue_click(sid: 'create_3dpdf')
      ZlnTestUi.queue_close(class: 'Czlr2pdfDlg')
      dll.dll_call_load_dialog('tplan_report_tabs')
    RUBY
    stdout, err, status = ZlnTestEnv.run_child(code, library: 'Qadro_5D_20_2010')
    assert status.success?, err
    assert_equal '[" Qadro 5D - Attributes, Formatting and Other Options", "1. Attributes Settings and Formulas"]',
                 stdout.lines.first.chomp
    text, = Open3.capture2('pdftotext', File.join(out, 'partner.pdf'), '-')
    assert_includes text, 'Qadro 5D Report', "the partner's report title"
    assert_empty err.lines.grep(/\*\*\* ERROR/)
  end

  # A temporary folder that cannot be made (below a regular file): opening the dialog tells it once with
  # the system's reason, and Create PDF then fails at once with one error that names the hand-over lock in
  # that folder, not another window's report. The last error window is kept in
  # ZLN_KEEP_TEMP_ERROR_PICTURE when that names a file.
  def test_create_with_a_temporary_folder_that_cannot_be_made_shows_one_error
    out = File.join(ZLN_TEST_ROOT, 'no_temp')
    FileUtils.mkdir_p(out)
    blocker = File.join(out, 'a_file')
    File.write(blocker, '')
    picture = ENV.fetch('ZLN_KEEP_TEMP_ERROR_PICTURE', File.join(out, 'error.png'))
    code = ReportDialogSession::PRELUDE + <<~RUBY
      dll = ExtensionScripts.start_edition(ZLN_Tarnplan.new)
      HostSim.load_model('garden_shed')
      dll.dll_call_set_global_String('tplan_report_output_folder', #{out.inspect})
      dll.dll_call_set_global_String('tplan_report_file_name', 'shed.pdf')
      # Prints and closes every error window that is open, one after the other, then goes on.
      dismiss = lambda do |stage, go_on|
        dialog = ZlnTestUi.find_windows(class: '#32770').find { |w| ZlnTestUi.window_info(w)[:visible] && ZlnTestUi.window_info(w)[:text].include?('Error') }
        next go_on.call unless dialog

        ZlnTestUi.render_window_to_png(dialog, #{picture.inspect})
        p [stage, ZlnTestUi.window_info(ZlnTestUi.find_window(id: 12044, within: dialog))[:text]]
        ZlnTestUi.queue_click(text: 'OK', within: dialog)
        ZlnTestUi.queue_callback('next error') { dismiss.call(stage, go_on) }
      end
      close = -> { ZlnTestUi.queue_close(class: 'Czlr2pdfDlg') }
      create = lambda do
        ZlnTestUi.queue_click(sid: 'create_3dpdf')
        ZlnTestUi.queue_callback('after create') { dismiss.call('create', close) }
      end
      ZlnTestUi.queue_callback('start') { dismiss.call('open', create) }
      dll.dll_call_load_dialog('tplan_report_tabs')
    RUBY
    started = Process.clock_gettime(Process::CLOCK_MONOTONIC)
    stdout, err, status = ZlnTestEnv.run_child(code, library: 'zln_tarnplan_test', env: { 'ZLN_TEMP' => File.join(blocker, 'temp') })
    elapsed = Process.clock_gettime(Process::CLOCK_MONOTONIC) - started
    assert status.success?, err
    shown = stdout.lines.map { |line| eval(line) } # rubocop:disable Security/Eval
    assert_equal %w[open create], shown.map(&:first), 'one error on opening, one on Create'
    assert_match(%r{\ACannot create temporary folder: #{Regexp.escape(blocker)}/temp/zln-\d+: Not a directory}, shown[0][1])
    assert_match(%r{\ACannot create the report hand-over lock #{Regexp.escape(blocker)}/temp/ZLN_tplan_report_handover\.lock: Not a directory},
                 shown[1][1])
    refute_match(/Another SketchUp window/, err)
    assert_operator elapsed, :<, 60, "no wait for another window's report, which gives up after two minutes"
    assert_equal "\x89PNG".b, File.binread(picture, 4)
  end
end
