# Loads the simulated host and the built library with every known folder in a fresh temporary folder.
require 'minitest/autorun'
require 'tmpdir'
require 'rbconfig'

module ZlnTestEnv
  BUILD_DIR = ENV.fetch('ZLN_BUILD_DIR') { File.expand_path('../../build', __dir__) }
  SOURCE_DIR = ENV.fetch('ZLN_SOURCE_DIR') { File.expand_path('../..', __dir__) }
  LIB_DIR = File.join(BUILD_DIR, 'lib')
  FOLDER_VARIABLES = %w[ZLN_APPDATA ZLN_LOCALAPPDATA ZLN_COMMON_APPDATA ZLN_DOCUMENTS ZLN_PROGRAM_FILES ZLN_REGISTRY ZLN_TEMP].freeze

  def self.point_folders_at(root)
    FOLDER_VARIABLES.each do |name|
      path = File.join(root, name.downcase)
      Dir.mkdir(path) unless Dir.exist?(path)
      ENV[name] = path
    end
  end

  # Files and addresses that the library or the converter open go to a stub xdg-open, first on PATH, that
  # writes its arguments to "opened.txt" in the folder: no viewer of the machine is ever started.
  def self.put_stub_opener_on_path(root)
    bin = File.join(root, 'bin')
    Dir.mkdir(bin) unless Dir.exist?(bin)
    opener = File.join(bin, 'xdg-open')
    File.write(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '#{File.join(root, 'opened.txt')}'\n")
    File.chmod(0o755, opener)
    ENV['PATH'] = "#{bin}:#{ENV['PATH']}"
  end

  # The desktop's database is the tests' own: every type they open has a program (the stub opener stands
  # for it), whatever the machine has. A test with no program for a type points the XDG_CONFIG variables
  # at a folder without the fixture's mimeapps.list.
  def self.use_fixture_desktop_database
    desktop = File.join(SOURCE_DIR, 'tests', 'fixtures', 'desktop')
    ENV['XDG_DATA_HOME'] = ENV['XDG_DATA_DIRS'] = File.join(desktop, 'share')
    ENV['XDG_CONFIG_HOME'] = ENV['XDG_CONFIG_DIRS'] = File.join(desktop, 'config')
    ENV.delete('XDG_CURRENT_DESKTOP')
  end

  # How long a test waits for a program it started to have done its part (written its file, ended). A
  # quiet machine needs milliseconds; only a failing test waits it out, so a busy machine has room.
  PROGRAM_WAIT = 60

  # Asks until the block answers true or `seconds` have passed on the wall clock; the last answer.
  def self.wait_until(seconds = PROGRAM_WAIT)
    deadline = Process.clock_gettime(Process::CLOCK_MONOTONIC) + seconds
    loop do
      answer = yield
      return answer if answer || Process.clock_gettime(Process::CLOCK_MONOTONIC) > deadline

      sleep 0.01
    end
  end

  # Runs Ruby code in a child interpreter with the host loaded; returns [stdout, stderr, status].
  def self.run_child(code, library: nil, env: {})
    require 'open3'
    prelude = "$LOAD_PATH.unshift(#{File.join(SOURCE_DIR, 'host_sim').inspect}); require 'sketchup'\n"
    prelude += "require #{File.join(LIB_DIR, library).inspect}\n" if library
    Open3.capture3(env, RbConfig.ruby, '-e', prelude + code)
  end
end

ZLN_TEST_ROOT = Dir.mktmpdir('zln_ruby_')
Minitest.after_run { FileUtils.rm_rf(ZLN_TEST_ROOT) }
ZlnTestEnv.point_folders_at(ZLN_TEST_ROOT)
ZlnTestEnv.put_stub_opener_on_path(ZLN_TEST_ROOT)
ZlnTestEnv.use_fixture_desktop_database
$LOAD_PATH.unshift(File.join(ZlnTestEnv::SOURCE_DIR, 'host_sim'))
require 'sketchup'
