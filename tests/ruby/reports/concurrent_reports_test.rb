require_relative '../test_helper'
require 'open3'

# Two SketchUp windows (two processes sharing every ZLN_ folder) making reports at the same time: each
# PDF holds its own title, texts and rows, whatever order the steps of the two take.
class ConcurrentReportsTest < Minitest::Test
  PROCESS = File.join(__dir__, '..', 'report_maker_process.rb')
  ROWS = { 'A' => 40, 'B' => 15 }.freeze
  # The steps a test can hold each process at: where the scripts begin the report and hand the table
  # over, where the library makes the report and starts the converter, and where the converter starts
  # to read (released, it runs to its end).
  GATES = { 'b' => 'begin', 'h' => 'hand-over', 'm' => 'making', 's' => 'converter start', 'e' => 'converter' }.freeze

  def setup
    @root = Dir.mktmpdir('concurrent_', ZLN_TEST_ROOT)
    @out = File.join(@root, 'out')
    FileUtils.mkdir_p(@out)
    @children = {}
  end

  def teardown
    @children.each_value do |child|
      Process.kill('KILL', child[:pid]) rescue nil # rubocop:disable Style/RescueModifier
      Process.wait(child[:pid]) rescue nil # rubocop:disable Style/RescueModifier
    end
  end

  def start(tag, reports:, launch: true, gated: false)
    env = { 'QUILLPRESS_OPENER' => '', 'ZLN_STEP_GATE' => nil, 'ZLN_BUILD_DIR' => ZlnTestEnv::BUILD_DIR,
            'ZLN_SOURCE_DIR' => ZlnTestEnv::SOURCE_DIR }
    if gated
      env['ZLN_STEP_GATE'] = File.join(@root, "gate_#{tag}")
      FileUtils.mkdir_p(env['ZLN_STEP_GATE'])
    end
    pid = Process.spawn(env, RbConfig.ruby, PROCESS, tag, ROWS[tag].to_s, reports.to_s, @out,
                        launch ? 'launch' : 'leave')
    @children[tag] = { pid: pid, gate: env['ZLN_STEP_GATE'] }
  end

  def finish(tag)
    child = @children[tag]
    child[:status] ||= Process.wait2(child[:pid]).last
    status = child[:status]
    assert status.success?, "#{tag}: #{File.read(File.join(@out, "#{tag}_trace.txt"))[-3000..]}"
  end

  def exited?(tag)
    child = @children[tag]
    return true if child[:status]

    pid, status = Process.wait2(child[:pid], Process::WNOHANG)
    child[:status] = status if pid
    !pid.nil?
  end

  def gate_file(tag, step, ending) = File.join(@children[tag][:gate], "#{GATES[step]}.#{ending}")
  def waiting?(tag) = File.exist?(File.join(@children[tag][:gate], 'hand-over.waiting'))
  def at_a_gate?(tag) = !Dir.glob(File.join(@children[tag][:gate], '*.reached')).empty?

  def wait_for(what, &condition)
    flunk "timed out waiting for #{what}" unless ZlnTestEnv.wait_until(&condition)
  end

  # Lets each step pass in the order given ("Ah" is process A's hand-over). A step of a process that
  # waits for the other's hand-over cannot come yet: the next step of the other process goes first.
  # After each step the process is let run on to its next stop, so the order is the one given.
  def run_in_order(order)
    pending = order.split.map { |word| [word[0], word[1]] }
    until pending.empty?
      index = pending.index { |tag, _| !waiting?(tag) } || 0
      tag, step = pending.delete_at(index)
      wait_for("#{tag}#{step}") { File.exist?(gate_file(tag, step, 'reached')) }
      File.write(gate_file(tag, step, 'go'), '')
      wait_for("#{tag} after #{step}") do
        !File.exist?(gate_file(tag, step, 'go')) && (at_a_gate?(tag) || waiting?(tag) || exited?(tag))
      end
    end
  end

  def pdf_text(path)
    text, status = Open3.capture2('pdftotext', '-layout', path, '-')
    assert status.success?, path
    text
  end

  # The report's own title, texts and every one of its rows; nothing of the other report.
  def assert_own_report(tag, number, context)
    path = File.join(@out, "#{tag}_#{number}.pdf")
    assert File.exist?(path), "#{context}: no PDF #{path}"
    text = pdf_text(path)
    other = (ROWS.keys - [tag]).first
    ["Report #{tag}", "Intro of #{tag}", "Body of #{tag}", "Caption #{tag}", "Trailer #{tag}"].each do |part|
      assert_includes text, part, "#{context}: #{path}"
    end
    rows = text.scan(/#{tag}-row-(\d+)/).flatten.map(&:to_i).uniq.sort
    assert_equal (1..ROWS[tag]).to_a, rows, "#{context}: #{path}"
    refute_match(/Report #{other}|of #{other}\b|#{other}-row-/, text, "#{context}: #{path}")
  end

  ORDERS = [
    'Ab Ah Am As Ae Bb Bh Bm Bs Be', # one after the other
    'Ab Ah Am As Bb Bh Bm Bs Ae Be', # A's converter has not read its files while B makes its report
    'Ab Ah Am As Bb Bh Bm Bs Be Ae', # and ends after B's
    'Ab Bb Ah Bh Am Bm As Bs Ae Be', # B waits for A's hand-over before its own
    'Bb Ab Bh Ah Bm Am Bs As Be Ae',
    'Ab Ah Bb Am Bh As Bm Ae Bs Be'
  ].freeze

  def test_steps_of_two_reports_in_a_table_of_orders
    ORDERS.each_with_index do |order, n|
      @out = File.join(@root, "out_#{n}")
      FileUtils.mkdir_p(@out)
      @children = {}
      order.split.map { |word| word[0] }.uniq.each { |tag| start(tag, reports: 1, gated: true) }
      run_in_order(order)
      ROWS.each_key { |tag| finish(tag) }
      ROWS.each_key { |tag| assert_own_report(tag, 0, order) }
    end
  end

  # The second window's report waited for the first's hand-over and said so in its wait window.
  def test_a_report_that_waits_says_so
    start('A', reports: 1, gated: true)
    start('B', reports: 1, gated: true)
    run_in_order('Ab Ah Bb')
    wait_for('B waiting') { waiting?('B') }
    run_in_order('Am As Ae Bh Bm Bs Be')
    ROWS.each_key { |tag| finish(tag) }
    assert_includes File.read(File.join(@out, 'B_trace.txt')), 'Waiting for the report hand-over of another window'
  end

  def test_a_converter_killed_half_way_is_reported_and_the_call_answers_as_on_failure
    start('A', reports: 1, gated: true)
    run_in_order('Ab Ah Am As')
    converter = Integer(File.read(gate_file('A', 'e', 'reached')))
    sleep 1
    Process.kill('KILL', converter)
    finish('A')
    trace = File.read(File.join(@out, 'A_trace.txt'))
    assert_includes trace, '*** ERROR: The PDF converter stopped before the report was finished (exit status 137).'
    assert_includes trace, 'create_report answered: nil'
    refute File.exist?(File.join(@out, 'A_0.pdf'))
  end

  def test_two_free_running_processes_twenty_reports_each
    start('A', reports: 20, launch: true)
    start('B', reports: 20, launch: false)
    ROWS.each_key { |tag| finish(tag) }
    # B did not wait for its converters: they hold their work folders' locks until they end.
    locks = Dir.glob(File.join(ENV['ZLN_APPDATA'], 'Tarnplan', 'PDF_Data', 'report-*', 'ZLN_tplan_report.lock'))
    wait_for('the converters to end') do
      locks.all? do |lock|
        File.open(lock) { |f| f.flock(File::LOCK_EX | File::LOCK_NB) }
      rescue Errno::ENOENT
        true
      end
    end
    20.times { |n| ROWS.each_key { |tag| assert_own_report(tag, n, "free run #{n}") } }
  end
end
