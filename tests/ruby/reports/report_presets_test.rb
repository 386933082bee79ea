require_relative '../test_helper'
require_relative '../report_dialog_session'
require 'open3'
require 'json'

# A new user's first report on a fresh profile, by each route to a report: the report globals hold their
# presets (title, margins, the table's fonts), whether the scripts declared them or not, and values set
# before the first report stay. Each case runs in a child interpreter with a profile of its own.
class ReportPresetsTest < Minitest::Test
  # The edition started as its scripts start it, or by scripts that only initialise the library.
  STARTS = {
    edition: 'dll = ExtensionScripts.start_edition(ZLN_Tarnplan.new)',
    init_only: "dll = ZLN_Tarnplan.new\nExtensionScripts.library = dll\n" \
               "dll.dll_call_init('', '', 'Tarnplan', 0, Sketchup.version)"
  }.freeze

  # The Create Report dialog opened, each of its pages looked at, and closed without Create.
  DIALOG_CLOSED = <<~RUBY.freeze
    steps = (0...#{ReportDialogSession::PAGES.size}).map { |i| -> { page(i) } }
    steps << -> { ZlnTestUi.queue_close(class: 'Czlr2pdfDlg') }
    ZlnTestUi.queue_callback('start') { run_steps(steps) }
    dll.dll_call_load_dialog('tplan_report_tabs')
  RUBY

  ROUTES = {
    # The Attribute Report dialog with its ticks kept, Create Report pressed at once.
    attribute_report: "ZlnTestUi.queue_click(text: 'Create Report')\ndll.dll_call_load_dialog('tplan_attribute_report')",
    # The scripts' own report walk, through the report methods.
    ruby_methods: 'tplan_create_report',
    # The Create Report dialog: the attribute page looked at (its ticked rows printed), then Create PDF
    # pressed in the output strip.
    report_dialog: <<~RUBY
      ticked = -> { ZlnTestUi.list_items(sid: 'list_box_1').select { |row| row[:check] }.map { |row| row[:texts][0] } }
      create = -> { puts "ticked \#{ticked.call.inspect}"; ZlnTestUi.queue_click(sid: 'create_3dpdf') }
      run_in_dialog(dll, [-> { page(0) }, create])
    RUBY
  }.freeze

  # Every known folder of the child in a fresh folder of its own.
  def with_fresh_profile(folder)
    saved = ZlnTestEnv::FOLDER_VARIABLES.to_h { |name| [name, ENV[name]] }
    ZlnTestEnv.point_folders_at(folder)
    yield
  ensure
    saved.each { |name, value| ENV[name] = value }
  end

  def run_report(name, start:, route:, before: '', set: {})
    folder = File.join(ZLN_TEST_ROOT, name)
    FileUtils.mkdir_p(folder)
    code = ReportDialogSession::PRELUDE + <<~RUBY
      #{STARTS.fetch(start)}
      HostSim.load_model('garden_shed_kit')
      #{before}
      dll.dll_call_set_global_String('tplan_report_output_folder', #{folder.inspect})
      dll.dll_call_set_global_String('tplan_report_file_name', 'first.pdf')
      #{set.map { |key, value| "dll.dll_call_set_global_value(#{key.inspect}, #{value.inspect})" }.join("\n")}
      #{ROUTES.fetch(route)}
      puts 'args ' + dll.dll_call_get_global_String('szln_rtf_arg_file')
    RUBY
    out, err, status = with_fresh_profile(folder) { ZlnTestEnv.run_child(code, library: 'ZLN_Tarnplan_20_2010') }
    assert status.success?, err
    arguments_path = out[/^args (.*)$/, 1].to_s
    assert File.file?(arguments_path), "#{name}: the report wrote its argument file\n#{err}"
    text, = Open3.capture2('pdftotext', '-layout', File.join(folder, 'first.pdf'), '-')
    work = File.dirname(arguments_path)
    rtf = File.read(File.join(work, 'ZLN_tplan_temp.rtf'), encoding: 'BINARY')
    { arguments: File.read(arguments_path, encoding: 'UTF-8'), text: text, rtf: rtf, err: err, out: out,
      logo: File.file?(File.join(work, 'zln_TEMP_LOGO.png')) }
  end

  # The sample's parts as its model holds them, one report row each: the definition's name, the
  # instance's position, the definition's material, size and price.
  SAMPLE_ROWS = begin
    model = JSON.parse(File.read(File.join(ZlnTestEnv::SOURCE_DIR, 'host_sim', 'models', 'garden_shed_kit.json')))
    parts = model['definitions'].to_h { |definition| [definition['name'], definition['attributes']['zln_attributes']] }
    model['entities'].select { |entity| entity['type'] == 'instance' }.map do |instance|
      part = parts.fetch(instance['definition'])
      [instance['definition'], instance['attributes']['zln_attributes']['zln_position'], part['zln_material'],
       part['zln_size'], format('%.2f', part['zln_price'])]
    end
  end

  # Every route reports the columns the sample model carries: a row per part and the prices' total.
  def sample_table?(text)
    text.match?(/Part\s+Position\s+Material\s+Size\s+Price/) && text.scan(/Gable/).size == 2 &&
      text.match?(/^\s*Total\s+1393\.90$/)
  end

  def record(report, key) = report[:arguments][/^\*@KEY:#{key};(.*?)\r?$/, 1]

  # The preset report: the title, the sample's table with its rows, fonts that have names and sizes.
  def assert_full_report(report, title: 'Tarnplan Report')
    assert_includes report[:text], title
    assert sample_table?(report[:text]), "the table's rows:\n#{report[:text]}"
    assert_equal title, record(report, 'TITLE')
    # Every face of the report's font table has a name, and the table's paragraphs a size.
    refute_match(/\\fcharset0 ;/, report[:rtf])
    { 6 => 'HEADER', 7 => 'BODY' }.each do |font, part|
      assert_operator report[:rtf][/\\f#{font}\\fs(\d+)\S* %TABLE #{part}%/, 1].to_i, :>, 0, "table #{part.downcase} size"
    end
    assert_empty report[:err].lines.grep(/OPTION_GLOBAL NOT SET PROPERLY|\*\*\* ERROR/)
  end

  def assert_preset_margins(report)
    assert_equal %w[18 18 18 18], %w[LEFT RIGHT TOP BOTTOM].map { |side| record(report, "#{side}_MARGIN") }
  end

  def test_the_attribute_report_at_once_on_a_fresh_profile_is_the_preset_report
    report = run_report('at_once', start: :edition, route: :attribute_report)
    assert_full_report(report)
    assert_preset_margins(report)
    assert report[:logo], "the preset logo is the application's own"
    refute_match(/used before its preset/, report[:err], 'the scripts declared every report global')
  end

  # The first report from the Create Report dialog: the attribute page ticks the columns the sample
  # carries, and the table has every part in a row of its own with each of those columns filled.
  def test_create_pdf_in_the_create_report_dialog_at_once_reports_every_column_of_the_samples_parts
    report = run_report('report_dialog', start: :edition, route: :report_dialog)
    assert_full_report(report)
    assert_preset_margins(report)
    assert_equal ['$name - "Part"', 'zln_material - "Material"', 'zln_position - "Position"', 'zln_price - "Price"',
                  'zln_size - "Size"'], eval(report[:out][/^ticked (.*)$/, 1].to_s) # rubocop:disable Security/Eval
    rows = report[:text].lines.map { |line| line.strip.split(/\s{2,}/) }
    assert_equal SAMPLE_ROWS, rows.select { |cells| cells.size == 5 } - [%w[Part Position Material Size Price]],
                 "every part, every column filled:\n#{report[:text]}"
  end

  def test_the_create_report_dialog_closed_without_create_leaves_the_presets
    report = run_report('dialog_closed', start: :edition, route: :attribute_report, before: DIALOG_CLOSED)
    assert_full_report(report)
    assert_preset_margins(report)
  end

  # Scripts that never declared the report globals: the library declares each with its preset when it is
  # first used, by any route, and says so in the trace.
  def test_report_globals_the_scripts_never_declared_take_their_presets_by_every_route
    [[:attribute_report, ''], [:ruby_methods, ''], [:attribute_report, DIALOG_CLOSED]].each_with_index do |(route, before), i|
      report = run_report("undeclared_#{i}", start: :init_only, route: route, before: before)
      assert_full_report(report)
      assert_preset_margins(report)
      assert_match(/used before its preset, declared now: tplan_report_title/, report[:err]) if before.empty?
    end
  end

  # What was set before the first report stays; a table font set without a face or size is drawn in its
  # preset's, and the trace says so.
  def test_values_set_before_the_first_report_stay_and_a_font_without_face_or_size_takes_its_preset
    set = { 'tplan_report_title' => 'East Wing Parts', 'rzlreports_left_margin' => 1.0, 'tplan_font_7_face' => '',
            'itplan_font_6_height' => 0 }
    report = run_report('user_set', start: :init_only, route: :ruby_methods, set: set)
    assert_full_report(report, title: 'East Wing Parts')
    assert_equal %w[72 18], [record(report, 'LEFT_MARGIN'), record(report, 'RIGHT_MARGIN')]
    assert_match(/\{\\f7\\fnil\\fcharset0 Arial;\}/, report[:rtf])
    assert_match(/\\f6\\fs24\\b0\\i0 %TABLE HEADER%/, report[:rtf])
    assert_match(/Report font 7 has no face; the report uses Arial/, report[:err])
    assert_match(/Report font 6 has no size; the report uses 12 points/, report[:err])
  end
end
