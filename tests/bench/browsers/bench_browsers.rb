# The browsers' benchmark: each browser opened as a user opens it, on generated folders and models of
# growing sizes, each size in a process of its own (browser_bench_cases.rb). Prints per size the wall and
# CPU seconds and the peak resident memory of each phase ("open": the click until the window answers with
# its first screen; "idle": what it then draws while the user does nothing), and the ratio of the times
# between sizes, so growth can be read off (a linear case grows as the size does).
#
#   ruby bench_browsers.rb [CASE[=SIZE,SIZE...]]...
# With no case named, every case runs at its default sizes. ZLN_BUILD_DIR and ZLN_SOURCE_DIR name the
# build and the checkout; the affinity the runner was started with (taskset) is inherited.
require 'json'
require 'open3'
require 'rbconfig'

DEFAULT_SIZES = {
  'saved_views_list' => [1000, 5000],
  'saved_views_thumbnails' => [1000, 5000],
  'component_thumbnails' => [1000, 3000, 10_000],
  'component_list' => [1000, 10_000],
  'material_browser' => [1000, 10_000],
  'material_styles' => [1000, 10_000],
}.freeze

def chosen_cases(arguments)
  return DEFAULT_SIZES.to_a if arguments.empty?

  arguments.map do |argument|
    name, sizes = argument.split('=', 2)
    raise "unknown case #{name}; known: #{DEFAULT_SIZES.keys.join(', ')}" unless DEFAULT_SIZES.key?(name)

    [name, sizes ? sizes.split(',').map { |s| Integer(s.delete('_')) } : DEFAULT_SIZES[name]]
  end
end

def run_case(name, size)
  script = File.join(__dir__, 'browser_bench_cases.rb')
  out, err, status = Open3.capture3(RbConfig.ruby, script, name, size.to_s)
  raise "#{name} #{size} failed:\n#{err}#{out}" unless status.success?

  JSON.parse(out.lines.last)
end

def cell(phase)
  return format('%28s', '-') unless phase

  format('%8.3f %8.3f %7.1f %4d', phase['wall'], phase['cpu'], phase['peak_mb'], phase['stderr_lines'] || 0)
end

puts format('%-24s %7s | %-28s | %-28s', 'browsers', 'size', 'open: wall s, cpu s, MB, err', 'idle: wall s, cpu s, MB, err')
chosen_cases(ARGV).each do |name, sizes|
  results = sizes.map do |size|
    r = run_case(name, size)
    puts format('%-24s %7d | %s | %s', name, size, cell(r['phases']['open']), cell(r['phases']['idle']))
    $stdout.flush
    r
  end
  results.each_cons(2) do |small, large|
    growth = large['size'].to_f / small['size']
    ratio = %w[wall cpu].map do |key|
      a = small['phases']['open'][key]
      b = large['phases']['open'][key]
      format('%s x%.1f', key, a.positive? ? b / a : 0)
    end
    puts format('%-24s %7s   open time for x%.1f the size: %s', name, '', growth, ratio.join(', '))
  end
end
