require_relative '../test_helper'
require_relative '../report_definitions'
require 'open3'
require File.join(ZlnTestEnv::LIB_DIR, 'ZLN_Tarnplan_20_2010')

# A report made as the extension's scripts make one: a sample model, the report's settings in the
# globals, the scripts' walk over the model feeding the library, the library's report files, then the
# converter run on them.
class ReportDocumentsTest < Minitest::Test
  DATA = File.join(ENV['ZLN_APPDATA'], 'Tarnplan', 'PDF_Data')
  CONVERTER = File.join(ZlnTestEnv::LIB_DIR, 'quillpress', 'quillpress')
  GOLDEN = File.join(ZlnTestEnv::SOURCE_DIR, 'tests', 'fixtures', 'report_docs', 'garden_shed_arguments.txt')

  def dll
    @dll ||= ZLN_Tarnplan.new
  end

  # The work folder of the last report: each report has one of its own, and the earlier ones are gone
  # once their converters have ended.
  def work
    folders = Dir.glob(File.join(DATA, 'report-*'))
    assert_equal 1, folders.size, folders.inspect
    folders.first
  end

  def setup
    ExtensionScripts.clear
    ExtensionScripts.library = dll
    HostSim.load_model('garden_shed')
    @out = File.join(ZLN_TEST_ROOT, "out_#{name}")
    FileUtils.mkdir_p(@out)
    texts = {
      'tplan_report_title' => 'Garden Shed Report', 'tplan_report_heading' => 'Parts of %model%',
      'tplan_report_intro' => 'Sample introduction of the shed.', 'tplan_report_caption' => 'Front view',
      'tplan_report_body' => 'Body text after the table.', 'tplan_report_trailer' => 'Trailer text',
      'tplan_report_output_folder' => @out, 'tplan_report_file_name' => 'shed', 'tplan_page_size' => 'Letter',
      'szlreports_author' => 'A. Writer', 'tplan_project_name' => 'Shed project'
    }
    texts.each { |key, value| dll.dll_call_set_global_String(key, value) }
    (0..8).each do |n|
      dll.dll_call_set_global_String("tplan_font_#{n}_face", 'Arial')
      dll.dll_call_set_global_int("itplan_font_#{n}_height", n.zero? ? 20 : 12)
      dll.dll_call_set_global_int("itplan_font_#{n}_weight", n <= 1 ? 700 : 400)
      dll.dll_call_set_global_String("s3dpdf_font_face_#{n}", n.zero? ? 'Times New Roman' : 'Arial')
      dll.dll_call_set_global_int("i3dpdf_font_size_#{n}", n.zero? ? 20 : 12)
    end
    %w[rzlreports_left_margin rzlreports_right_margin rzlreports_top_margin rzlreports_bottom_margin].each do |margin|
      dll.dll_call_set_global_double(margin, 0.5)
    end
    dll.dll_call_set_global_double('rtplan_skp_image_ht', 3.0)
    dll.dll_call_set_global_int('izlreports_page_image_type', 1)
    # Portrait whatever an earlier test took from the sample model's saved globals.
    dll.dll_call_set_global_int('izlreports_page_orientation', 0)
    # The library waits for the converter it starts, so the runs below do not overlap it.
    dll.dll_call_set_global_bool('btplan_launch_report', true)
    %w[bzlreports_include_report bzlreports_embed_fonts bzlreports_subset_embeded_fonts
       btplan_fit_tables_to_width].each do |flag|
      dll.dll_call_set_global_bool(flag, true)
    end
  end

  def define_report_columns(model)
    capture_subprocess_io { ReportDefinitions.define(model, dll) }
  end

  def make_report
    _, err = capture_subprocess_io { tplan_create_report }
    err
  end

  # Runs the converter on the argument file; returns its standard error and exit status.
  def convert
    _, err, status = Open3.capture3({ 'QUILLPRESS_OPENER' => '' }, CONVERTER, File.join(work, 'ZLN_tplan_args.txt'))
    [err, status]
  end

  def pdf_text(path)
    text, status = Open3.capture2('pdftotext', '-layout', path, '-')
    assert status.success?
    text
  end

  def assert_sound_pdf(path)
    assert File.exist?(path), "no PDF at #{path}"
    _, status = Open3.capture2e('qpdf', '--check', path)
    assert status.success?, "qpdf --check #{path}"
  end

  def test_report_files_and_the_converted_report
    define_report_columns(Sketchup.active_model)
    err = make_report
    assert_includes err, 'sreport_folder:'
    %w[ZLN_tplan_temp.rtf tplan_report_intro.rtf tplan_report_body.rtf ZLN_tplan_report_attrs.csv
       ZLN_pdf_report_files/ZLN_pdf_report.png].each { |file| assert File.exist?(File.join(work, file)), file }
    assert_equal [['tplan_report_body'], ['tplan_report_intro']],
                 ExtensionScripts.calls.select { |c| c[0] == :do_text_substitutions }.last(2).map { |c| c[1..] }

    arguments = File.binread(File.join(work, 'ZLN_tplan_args.txt'))
    normal = arguments.gsub(work, '@WORK@').gsub(@out, '@OUT@')
    File.binwrite(GOLDEN, normal) if ENV['ZLN_UPDATE_REFERENCES']
    assert_equal File.binread(GOLDEN), normal

    err, status = convert
    assert status.success?, err
    pdf = File.join(@out, 'shed.pdf')
    assert_sound_pdf(pdf)
    text = pdf_text(pdf)
    ['Garden Shed Report', 'Parts of Garden Shed', 'Sample introduction of the shed.', 'Front view',
     'Body text after the table.', 'Trailer text'].each { |part| assert_includes text, part }
    rows = text.lines.map { |line| line.split(/\s{2,}/).map(&:strip).reject(&:empty?) }
    [%w[Name Price], ['Wall Panel', '85.00'], ['Wall Panel', '85.00'], ['Door', '140.00']].each do |cells|
      assert_includes rows, cells
    end
  end

  def test_the_library_starts_the_converter_and_opens_the_report_and_its_table
    opened = File.join(ZLN_TEST_ROOT, 'opened.txt')
    FileUtils.rm_f(opened)
    table = File.join(ExtensionScripts.temporary_folder, 'ZLN_tplan_report_attrs.csv')
    dll.dll_call_set_global_String('scsv_full_path', table)
    dll.dll_call_set_global_bool('bzlreports_launch_csv', true)
    make_report
    pdf = File.join(@out, 'shed.pdf')
    assert_sound_pdf(pdf)
    assert_includes pdf_text(pdf), 'Garden Shed Report'
    assert_includes File.binread(File.join(work, 'ZLN_tplan_make_pdf.bat')), "\"#{CONVERTER}\" "
    # The converter opened its PDF, the library the table; each path came as one argument.
    ZlnTestEnv.wait_until { File.exist?(opened) && File.read(opened).lines.size >= 2 }
    assert_equal [pdf, table].sort, File.read(opened).lines.map(&:chomp).sort
  end

  # A model from elsewhere names programs in its saved globals: restoring them and making a report with
  # its table to be opened starts none of them; the table opens with its association.
  def test_a_model_cannot_choose_the_programs_a_report_starts
    planted = File.join(ZLN_TEST_ROOT, 'planted')
    program = File.join(ZLN_TEST_ROOT, 'planted_program')
    File.write(program, "#!/bin/sh\ntouch '#{planted}'\n")
    File.chmod(0o755, program)
    model = Sketchup.active_model
    model.attribute_dictionaries.delete(ExtensionScripts::GLOBALS_DICTIONARY)  # only the planted globals
    %w[szlreports_csv_launch_command scomm_launch_csv_file_name scomm_launch_application].each do |name|
      model.set_attribute(ExtensionScripts::GLOBALS_DICTIONARY, name, program)
    end
    opened = File.join(ZLN_TEST_ROOT, 'opened.txt')
    FileUtils.rm_f([opened, planted])
    _, err = capture_subprocess_io { rb_get_globals_from_sketchup_model }
    assert_includes err, 'Ruby cannot choose a program to start: szlreports_csv_launch_command'
    table = File.join(ExtensionScripts.temporary_folder, 'ZLN_tplan_report_attrs.csv')
    dll.dll_call_set_global_String('scsv_full_path', table)
    dll.dll_call_set_global_bool('bzlreports_launch_csv', true)
    make_report
    ZlnTestEnv.wait_until { File.exist?(opened) && File.read(opened).lines.size >= 2 }
    assert_includes File.read(opened).lines.map(&:chomp), table
    refute File.exist?(planted), 'the planted program never ran'
  end

  def test_a_title_cannot_redirect_the_report
    elsewhere = File.join(ZLN_TEST_ROOT, 'x')
    # No logo beside it: the title has the page's width, so its text is read back in one line.
    dll.dll_call_set_global_int('izlreports_logo_pos', 0)
    dll.dll_call_set_global_String('tplan_report_title', "Plan *@KEY:PDF;#{elsewhere}\n*@KEY:PDF;#{elsewhere}")
    make_report
    err, status = convert
    assert status.success?, err
    pdf = File.join(@out, 'shed.pdf')
    assert_sound_pdf(pdf)
    # The title prints as written; a long temporary folder wraps it over lines.
    assert_includes pdf_text(pdf).gsub(/\s+/, ''), "Plan*@KEY:PDF;#{elsewhere}".gsub(/\s+/, '')
    refute File.exist?(elsewhere)
  ensure
    dll.dll_call_set_global_int('izlreports_logo_pos', 1)
  end

  # A model's saved globals name a local RTF file where the report's texts go: every one of them prints
  # as written, and nothing of the file reaches the PDF.
  def test_a_model_cannot_put_a_local_file_into_its_report
    secret = File.join(ZLN_TEST_ROOT, 'secret.rtf')
    File.write(secret, "{\\rtf1\\ansi Secret words of the user.\\par}\n")
    model = Sketchup.active_model
    %w[tplan_report_title tplan_report_caption tplan_report_heading tplan_report_body].each do |name|
      model.set_attribute(ExtensionScripts::GLOBALS_DICTIONARY, name, "ZLN_rtf_file:#{secret}")
    end
    capture_subprocess_io { rb_get_globals_from_sketchup_model }
    make_report
    pdf = File.join(@out, 'shed.pdf')
    assert_sound_pdf(pdf)
    text = pdf_text(pdf)
    refute_includes text, 'Secret words'
    assert_operator text.scan('ZLN_rtf_file:').size, :>=, 4, text
    refute_includes text, "\u200B"
  end

  def test_character_files_hold_every_character_of_their_face
    dll.dll_call_set_global_String('tplan_report_body', "Caf\xE9 au lait".b)
    make_report
    # The body piece's two fonts are both Arial; the title alone is in Times New Roman.
    arial = File.binread(File.join(work, 'Arial_chars.txt'))
    assert arial.start_with?("\xEF\xBB\xBF".b), 'UTF-8, marked'
    arial = arial.force_encoding(Encoding::UTF_8).delete_prefix("\uFEFF")
    assert_includes arial, "\u00E9"
    assert_equal arial.chars.sort.uniq, arial.chars, 'each character once, in ascending order'
    assert_equal "\xEF\xBB\xBF GRSadehnoprt".b, File.binread(File.join(work, 'TimesNewRoman_chars.txt'))
    err, status = convert
    assert status.success?, err
  end

  LANGUAGES = ["Caf\u00E9 Plan \u2013 5 \u20AC", "\u0141\u00F3d\u017A \u2013 p\u0142yta OSB",
               "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC", "\u041A\u0438\u0440\u043F\u0438\u0447",
               "\u5408\u677F 12 mm", "12,50 \u20AC"].freeze

  def test_texts_in_every_language_come_back_unchanged_from_the_pdf
    slots = %w[tplan_report_title tplan_report_heading tplan_report_intro tplan_report_caption
               tplan_report_body tplan_report_trailer]
    slots.zip(LANGUAGES).each { |slot, text| dll.dll_call_set_global_String(slot, text) }
    # The same texts in the cells of the report table, two to a row.
    instances = Sketchup.active_model.entities.grep(Sketchup::ComponentInstance)
    assert_equal 3, instances.size
    instances.each_with_index do |instance, i|
      instance.set_attribute('zln_attributes', 'zln_first', LANGUAGES[2 * i])
      instance.set_attribute('zln_attributes', 'zln_second', LANGUAGES[2 * i + 1])
    end
    columns = [['$name', 'Name', 'Text', -1, 0, 'n', 'left'], ['zln_first', 'First', 'Text', -1, 0, 'n', 'left'],
               ['zln_second', 'Second', 'Text', -1, 0, 'n', 'left']]
    capture_subprocess_io { tplan_create_report(columns) }
    assert File.binread(File.join(work, 'ZLN_tplan_report_attrs.csv')).start_with?("\xEF\xBB\xBF".b)
    pdf = File.join(@out, 'shed.pdf')
    assert_sound_pdf(pdf)
    text, status = Open3.capture2('pdftotext', pdf, '-')
    assert status.success?
    text = text.force_encoding(Encoding::UTF_8)
    LANGUAGES.each { |t| assert_operator text.scan(t).size, :>=, 2, "#{t} as a report text and as a table cell" }
  end

  def test_a_title_on_two_lines_is_drawn_on_two_lines
    dll.dll_call_set_global_String('tplan_report_title', "Garden Shed\r\nParts list")
    make_report
    arguments = File.binread(File.join(work, 'ZLN_tplan_args.txt'))
    assert_includes arguments, "*@KEY:TITLE;Garden Shed\r\nParts list\r\n"
    pdf = File.join(@out, 'shed.pdf')
    assert_sound_pdf(pdf)
    boxes, status = Open3.capture2('pdftotext', '-bbox', pdf, '-')
    assert status.success?
    top = ->(word) { boxes[/<word xMin="[\d.]+" yMin="([\d.]+)"[^>]*>#{word}</, 1].to_f }
    gap = top.call('Parts') - top.call('Garden')
    # One line of the 20-point title apart, not two.
    assert_operator gap, :>, 15
    assert_operator gap, :<, 30
  end
end
