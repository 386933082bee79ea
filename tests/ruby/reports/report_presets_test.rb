require_relative '../test_helper'
require_relative '../report_dialog_session'
require 'open3'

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
    ruby_methods: 'tplan_create_report'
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
    { arguments: File.read(arguments_path, encoding: 'UTF-8'), text: text, rtf: rtf, err: err,
      logo: File.file?(File.join(work, 'zln_TEMP_LOGO.png')) }
  end

  # What each route's table shows of the sample model: the Attribute Report's ticked definitions (a row
  # per part, the count of each 1, and the total row), or the scripts' own columns (name and price).
  TABLES = {
    attribute_report: ->(text) { text.include?('Triangular') && text.scan(/^\s+1\s/).size >= 10 && text.match?(/^\s*Total\s/) },
    ruby_methods: ->(text) { text.match?(/Name\s+Price/) && text.scan(/Gable/).size == 2 }
  }.freeze

  def record(report, key) = report[:arguments][/^\*@KEY:#{key};(.*?)\r?$/, 1]

  # The preset report: the title, the table of the route with its rows, fonts that have names and sizes.
  def assert_full_report(report, route, title: 'Tarnplan Report')
    assert_includes report[:text], title
    assert TABLES.fetch(route).call(report[:text]), "the table's rows:\n#{report[:text]}"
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
    assert_full_report(report, :attribute_report)
    assert_preset_margins(report)
    assert report[:logo], "the preset logo is the application's own"
    refute_match(/used before its preset/, report[:err], 'the scripts declared every report global')
  end

  def test_the_create_report_dialog_closed_without_create_leaves_the_presets
    report = run_report('dialog_closed', start: :edition, route: :attribute_report, before: DIALOG_CLOSED)
    assert_full_report(report, :attribute_report)
    assert_preset_margins(report)
  end

  # Scripts that never declared the report globals: the library declares each with its preset when it is
  # first used, by any route, and says so in the trace.
  def test_report_globals_the_scripts_never_declared_take_their_presets_by_every_route
    [[:attribute_report, ''], [:ruby_methods, ''], [:attribute_report, DIALOG_CLOSED]].each_with_index do |(route, before), i|
      report = run_report("undeclared_#{i}", start: :init_only, route: route, before: before)
      assert_full_report(report, route)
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
    assert_full_report(report, :ruby_methods, title: 'East Wing Parts')
    assert_equal %w[72 18], [record(report, 'LEFT_MARGIN'), record(report, 'RIGHT_MARGIN')]
    assert_match(/\{\\f7\\fnil\\fcharset0 Arial;\}/, report[:rtf])
    assert_match(/\\f6\\fs24\\b0\\i0 %TABLE HEADER%/, report[:rtf])
    assert_match(/Report font 7 has no face; the report uses Arial/, report[:err])
    assert_match(/Report font 6 has no size; the report uses 12 points/, report[:err])
  end
end
