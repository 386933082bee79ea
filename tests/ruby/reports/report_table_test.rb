require_relative '../test_helper'
# The test build of the library: the same library with a reader of the report table.
require File.join(ZlnTestEnv::LIB_DIR, 'zln_tarnplan_test')

# The report table as the extension's scripts feed it while they walk the model: the column count, one
# call per column, then per row a start, one call per cell and the row's end.
class ReportTableTest < Minitest::Test
  def dll
    @dll ||= ZLN_Tarnplan.new
  end

  def table
    dll.zln_test_report_table
  end

  # columns: [name, title, type word, decimals, minimum width, extra, justification] each
  def feed_report(columns, rows)
    assert_equal true, dll.dll_call_start_report(columns.size)
    columns.each { |column| assert_equal true, dll.dll_call_add_attribute_field(*column) }
    rows.each { |cells| feed_row(cells) }
  end

  def feed_row(cells, start: true)
    assert_equal true, dll.dll_call_start_report_row if start
    cells.each { |cell| assert_equal true, dll.dll_call_add_attribute_field_to_report_row(cell) }
    assert_equal true, dll.dll_call_add_report_row
  end

  COLUMNS = [
    ['$name', 'Name', 'Text', -1, 0, 'n', 'left'],
    ['width', 'Width', 'Numeric', 2, 40, 'n', 'right'],
    ['price', 'Price', 'Currency', 2, 0, 'y', 'right']
  ].freeze

  def test_a_report_fed_row_by_row_is_padded_to_its_columns
    feed_report(COLUMNS, [['Shelf', 1200, 35.5], ['Door'], ['Leg', 600, 4, 'spare']])
    t = table
    assert_equal 3, t['column_count']
    assert_equal %w[$name width price], t['fields'].map { |f| f['name'] }
    assert_equal [0, 3, 2], t['fields'].map { |f| f['type_code'] }
    assert_equal({ 'name' => 'width', 'title' => 'Width', 'type_code' => 3, 'decimals' => 2, 'min_width' => 40,
                   'extra' => 'n', 'justification' => 'right' }, t['fields'][1])
    assert_equal [%w[Shelf 1200 35.5], ['Door', '', ''], %w[Leg 600 4 spare]], t['rows']

    feed_row(['Lid'])
    assert_equal ['Lid', '', ''], table['current_row'], 'the row being filled is padded itself'
  end

  def test_rows_delivered_without_a_start_run_together
    feed_report(COLUMNS, [['a']])
    feed_row(%w[b c], start: false)
    assert_equal [['a', '', ''], ['a', '', '', 'b', 'c']], table['rows']
  end

  def test_nbsp_marks_at_the_ends_of_cells
    cells = ['&nbsp;', '&nbsp;&nbsp;', '  &nbsp;12&nbsp;  ', '&nbsp; 12', '&NBSP;']
    feed_report([['x', 'X', 'Text', -1, 0, 'n', 'left']], [cells])
    assert_equal [['', '', '12', ' 12', '&NBSP;']], table['rows']
  end

  def test_type_words_are_compared_exactly
    words = ['numeric', 'Numeric', 'Database', 'Boolean', '', nil, 3]
    feed_report(words.map { |w| ['c', 'C', w, -1, 0, 'n', 'left'] }, [])
    assert_equal [1, 3, 4, 5, 1, 1, 1], table['fields'].map { |f| f['type_code'] }
  end

  def test_ruby_values_arrive_as_texts_and_numbers
    feed_report([[:sym, nil, 'Text', '3', nil, 12.5, true]], [[nil, 7, 2.5, false, :abc]])
    field = table['fields'][0]
    assert_equal ['sym', '', 3, 0, '12.5', 'true'],
                 field.values_at('name', 'title', 'decimals', 'min_width', 'extra', 'justification')
    assert_equal [['', '7', '2.5', 'false', 'abc']], table['rows']
  end

  def test_a_new_report_keeps_the_row_being_filled
    feed_report(COLUMNS, [%w[a b c]])
    dll.dll_call_start_report_row
    dll.dll_call_add_attribute_field_to_report_row('half')
    assert_equal true, dll.dll_call_start_report(nil)
    t = table
    assert_equal [0, [], []], t.values_at('column_count', 'fields', 'rows')
    assert_equal ['half'], t['current_row']
    dll.dll_call_add_report_row
    assert_equal [['half']], table['rows'], 'a nil count pads nothing'
  end

  # Scripts that stopped between the start of a report and its making left the hand-over held; the
  # window's next report takes it over at once, and holds it against other windows meanwhile.
  def test_a_report_left_unfinished_by_its_scripts_hands_its_lock_to_the_next
    lock_path = File.join(ENV.fetch('ZLN_TEMP'), "zln-#{Process.uid}", 'ZLN_tplan_report_handover.lock')
    begin
      feed_report(COLUMNS, [%w[a b c]])
      raise 'script error'
    rescue RuntimeError
      nil
    end
    File.open(lock_path) { |f| refute f.flock(File::LOCK_EX | File::LOCK_NB), 'another window waits' }
    started = Time.now
    _, err = capture_subprocess_io { feed_report(COLUMNS, [%w[d e f]]) }
    assert_operator Time.now - started, :<, 30.0, "not the two minutes of a wait for another window"
    assert_includes err, 'The hand-over of an earlier report of this window that was never made is taken over'
    assert_equal [%w[d e f]], table['rows'].map { |row| row.first(3) }
  end

  def test_arities_are_those_of_the_scripts
    assert_raises(ArgumentError) { dll.dll_call_start_report }
    assert_raises(ArgumentError) { dll.dll_call_add_attribute_field('a', 'A', 'Text', 0, 0, 'n') }
    assert_raises(ArgumentError) { dll.dll_call_add_report_row(1) }
  end
end
