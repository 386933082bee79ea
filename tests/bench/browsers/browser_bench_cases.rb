# One measurement of one browser at one size, in a process of its own so that its peak memory is its own:
#   ruby browser_bench_cases.rb CASE SIZE
# Prints one JSON line: the case, the size, and per phase the wall and CPU seconds and the peak resident
# memory of the phase (MB). The data (folders of views, components, styles, a model's materials) are made
# before the library is loaded and are not timed; the phases are what a user's click starts.
require 'json'
require 'fileutils'
require 'tmpdir'

BUILD_DIR = ENV.fetch('ZLN_BUILD_DIR')
SOURCE_DIR = ENV.fetch('ZLN_SOURCE_DIR')
LIB_DIR = File.join(BUILD_DIR, 'lib')

module BrowserBench
  FOLDERS = %w[ZLN_APPDATA ZLN_LOCALAPPDATA ZLN_COMMON_APPDATA ZLN_DOCUMENTS ZLN_PROGRAM_FILES ZLN_REGISTRY ZLN_TEMP].freeze

  class << self
    attr_reader :root

    def start
      @root = Dir.mktmpdir('zln_browser_bench_')
      at_exit { FileUtils.rm_rf(@root) }
      FOLDERS.each do |name|
        path = File.join(@root, name.downcase)
        FileUtils.mkdir_p(path)
        ENV[name] = path
      end
    end

    def appdata
      ENV.fetch('ZLN_APPDATA')
    end

    def load_library
      $LOAD_PATH.unshift(File.join(SOURCE_DIR, 'host_sim'))
      require 'sketchup'
      require File.join(LIB_DIR, 'ZLN_Tarnplan_20_2010')
      require File.join(LIB_DIR, 'zln_test_ui')
      # The library's debugger lines go to standard error: they are counted per phase, not shown.
      @stderr_file = File.join(root, 'stderr.txt')
      $stderr.reopen(@stderr_file, 'w')
      $stderr.sync = true
    end

    def library
      @library ||= ZLN_Tarnplan.new.tap { |dll| dll.dll_call_init('', '', 'Tarnplan', 0, '20.0') }
    end

    def status_kb(key)
      File.read('/proc/self/status')[/^#{key}:\s+(\d+)/, 1].to_i
    end

    # The peak resident size is reset at the start of each phase, so each phase reports its own peak.
    def reset_peak
      File.write('/proc/self/clear_refs', '5')
    rescue SystemCallError
      nil
    end

    def stderr_lines
      @stderr_file ? File.foreach(@stderr_file).count : 0
    end

    # Runs the block as one phase: wall and CPU seconds, the peak resident memory (MB) while it ran and
    # the lines written to standard error meanwhile.
    def phase
      GC.start
      lines = stderr_lines
      reset_peak
      wall = Process.clock_gettime(Process::CLOCK_MONOTONIC)
      cpu = Process.clock_gettime(Process::CLOCK_PROCESS_CPUTIME_ID)
      yield
      { 'wall' => Process.clock_gettime(Process::CLOCK_MONOTONIC) - wall,
        'cpu' => Process.clock_gettime(Process::CLOCK_PROCESS_CPUTIME_ID) - cpu,
        'peak_mb' => status_kb('VmHWM') / 1024.0, 'stderr_lines' => stderr_lines - lines }
    end

    # Time passes for the browser's timers (what it draws when idle); far more than any idle work needs.
    def let_idle_work_run(items)
      ZlnTestUi.advance_time(items * 20 + 2000)
      ZlnTestUi.perform_actions
    end

    def list_count(query)
      ZlnTestUi.list_items(query).size
    end

    # An 800 x 500 JPEG of a smooth picture, as a rendered view is.
    def view_jpeg
      path = File.join(root, 'view.jpg')
      return path if File.exist?(path)
      ppm = File.join(root, 'view.ppm')
      File.open(ppm, 'wb') do |f|
        f.write("P6\n800 500\n255\n")
        row = String.new(capacity: 2400, encoding: Encoding::BINARY)
        500.times do |y|
          row.clear
          800.times { |x| row << [(x * 255 / 799), (y * 255 / 499), ((x + y) * 255 / 1298)].pack('C3') }
          f.write(row)
        end
      end
      system('cjpeg', '-quality', '90', '-outfile', path, ppm, exception: true)
      path
    end
  end

  # Saved Views on a category of n views; mode 0 lists them with small pictures, mode 1 as thumbnails.
  def self.saved_views(size, mode)
    folder = File.join(appdata, 'ZLN', 'Saved Views', 'Garden Shed')
    FileUtils.mkdir_p(folder)
    picture = view_jpeg
    size.times { |i| FileUtils.cp(picture, File.join(folder, format('View %05d.jpg', i))) }
    load_library
    HostSim.load_model('garden_shed')
    library.dll_call_set_global_int('ilu_cameras_mode', mode)
    open = phase do
      library.dll_call_load_dialog('lumetra_saved_views')
      ZlnTestUi.perform_actions
    end
    shown = list_count(sid: 'thumbnail')
    raise "the list shows #{shown} views of #{size}" unless shown == size
    rest = phase { let_idle_work_run(size) }
    { 'open' => open, 'idle' => rest }
  end

  # The component browser on a folder of n component files: opened (the name file written first, as on a
  # first use), the view chosen, the folder's category clicked.
  def self.components(size, thumbnails)
    folder = File.join(root, 'components', 'Bench Parts')
    FileUtils.mkdir_p(folder)
    size.times { |i| FileUtils.touch(File.join(folder, format('part_%05d.skp', i))) }
    load_library
    HostSim.load_model('garden_shed')
    library.dll_call_set_global_String('sff_skp_component_path', File.join(root, 'components'))
    browser = nil
    open = phase do
      library.dll_call_select_component
      browser = ZlnTestUi.find_windows(class: '#32770').find do |w|
        ZlnTestUi.window_info(w)[:text].end_with?(' - Select SketchUp Component to Place')
      end
      ZlnTestUi.queue_click(id: thumbnails ? 31005 : 31004, within: browser)
      category = ZlnTestUi.tree_items(id: 31009, within: browser).map { |item| item[:path] }
                          .find { |path| path.last == 'Bench Parts' }
      raise 'no category for the component folder' unless category
      ZlnTestUi.queue_tree_click({ id: 31009, within: browser }, category)
      ZlnTestUi.perform_actions
    end
    shown = list_count(id: 31013, within: browser)
    raise "the list shows #{shown} components of #{size}" unless shown == size
    rest = phase { let_idle_work_run(size) }
    { 'open' => open, 'idle' => rest }
  end

  # The material browser on a model of n materials, one in ten textured; usable when its loop first
  # waits for the user.
  def self.material_browser(size)
    load_library
    model = HostSim.load_model('untitled')
    texture = File.join(HostSim::MODELS_DIR, 'brick_texture.png')
    size.times do |i|
      material = model.materials.add(format('Material %05d', i))
      material.color = Sketchup::Color.new(i % 256, (i / 256) % 256, 128)
      next unless (i % 10).zero?

      material.texture = Sketchup::Texture.new(texture, 300.0, 200.0)
      material.materialType = 1
    end
    library
    shown = nil
    usable = nil
    start = nil
    ZlnTestUi.queue_callback('usable') do
      usable = [Process.clock_gettime(Process::CLOCK_MONOTONIC) - start[0],
                Process.clock_gettime(Process::CLOCK_PROCESS_CPUTIME_ID) - start[1], status_kb('VmHWM') / 1024.0]
      shown = list_count(id: 31013, visible: true)
    end
    GC.start
    lines = stderr_lines
    reset_peak
    start = [Process.clock_gettime(Process::CLOCK_MONOTONIC), Process.clock_gettime(Process::CLOCK_PROCESS_CPUTIME_ID)]
    library.dll_call_select_material
    raise "the list shows #{shown} materials of #{size}" unless shown == size + 1

    { 'open' => { 'wall' => usable[0], 'cpu' => usable[1], 'peak_mb' => usable[2], 'stderr_lines' => stderr_lines - lines } }
  end

  # The material style dialog on n styles of one category (and one style in each of nine others).
  def self.material_styles(size)
    top = File.join(appdata, 'ZLN', 'Material Styles')
    size.times do |i|
      folder = File.join(top, format('Category %02d', i < 9 ? i + 1 : 0))
      FileUtils.mkdir_p(folder)
      FileUtils.touch(File.join(folder, format('Style %05d.MatlStyle', i)))
    end
    load_library
    HostSim.load_model('garden_shed')
    open = phase do
      library.dll_call_load_dialog('lumetra_material_styles')
      ZlnTestUi.perform_actions
    end
    shown = ZlnTestUi.tree_items(sid: 'tree_select').size
    raise "the tree shows #{shown} items for #{size} styles" unless shown == size + 10

    { 'open' => open }
  end

  CASES = {
    'saved_views_list' => ->(n) { saved_views(n, 0) },
    'saved_views_thumbnails' => ->(n) { saved_views(n, 1) },
    'component_thumbnails' => ->(n) { components(n, true) },
    'component_list' => ->(n) { components(n, false) },
    'material_browser' => ->(n) { material_browser(n) },
    'material_styles' => ->(n) { material_styles(n) },
  }.freeze
end

if $PROGRAM_NAME == __FILE__
  name, size = ARGV
  run = BrowserBench::CASES.fetch(name)
  BrowserBench.start
  phases = run.call(Integer(size))
  $stdout.puts JSON.generate({ 'case' => name, 'size' => Integer(size), 'phases' => phases })
end
