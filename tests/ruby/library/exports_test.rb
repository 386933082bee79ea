require_relative '../test_helper'
require 'open3'

# The library exports its eight entry points and nothing else of its own.
class ExportsTest < Minitest::Test
  def test_only_the_init_entry_points_are_exported
    library = File.join(ZlnTestEnv::LIB_DIR, 'ZLN_Tarnplan_20_2010.so')
    out, err, status = Open3.capture3('nm', '-D', '--defined-only', library)
    assert status.success?, err
    names = out.lines.map { |line| line.split.last }.sort
    expected = %w[ZLN_Tarnplan_20_2010 Qadro_5D_20_2010].flat_map do |base|
      ['', '_debug', '_x64', '_x64_debug'].map { |suffix| "Init_#{base}#{suffix}" }
    end
    assert_equal expected.sort, names
  end
end
