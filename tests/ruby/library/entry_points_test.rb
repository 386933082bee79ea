require_relative '../test_helper'
require 'fileutils'

# The library under each of its file names defines the same class with every method of the table.
class EntryPointsTest < Minitest::Test
  EXPECTED = File.readlines(File.join(ZlnTestEnv::SOURCE_DIR, 'tests/fixtures/ruby_methods.txt'))
                 .reject { |l| l.start_with?('#') }
                 .to_h { |l| name, arity = l.split; [name.to_sym, arity.to_i] }

  CHECK = <<~RUBY
    klass = Object.const_get(ARGV_CLASS)
    methods = klass.public_instance_methods(false).sort
    puts methods.map { |m| "\#{m} \#{klass.instance_method(m).arity}" }
  RUBY

  GROUPS = {
    'ZLN_Tarnplan' => %w[ZLN_Tarnplan_20_2010 ZLN_Tarnplan_20_2010_debug ZLN_Tarnplan_20_2010_x64
                         ZLN_Tarnplan_20_2010_x64_debug],
    'Qadro_5D' => %w[Qadro_5D_20_2010 Qadro_5D_20_2010_debug Qadro_5D_20_2010_x64 Qadro_5D_20_2010_x64_debug]
  }.freeze

  def test_every_file_name_defines_the_class_with_every_method_and_arity
    expected = EXPECTED.sort.map { |name, arity| "#{name} #{arity}" }
    GROUPS.each do |class_name, files|
      files.each do |file|
        out, err, status = ZlnTestEnv.run_child(CHECK.sub('ARGV_CLASS', class_name.inspect), library: file)
        assert status.success?, "#{file}: #{err}"
        assert_equal expected, out.lines.map(&:chomp), file
      end
    end
    assert_equal 155, EXPECTED.size
  end

  def test_wrong_number_of_arguments_is_refused_by_ruby
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      dll = ZLN_Tarnplan.new
      begin
        dll.dll_call_merge_edges(1, 2, 3, 4)
        puts 'accepted'
      rescue ArgumentError => e
        puts "ArgumentError: \#{e.message}"
      end
    RUBY
    assert status.success?, err
    assert_match(/ArgumentError: wrong number of arguments \(given 4, expected 5\)/, out)
  end

  def test_do_nothing_methods
    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      dll = ZLN_Tarnplan.new
      p dll.dll_call_is_debug
      p dll.dll_call_send_transform(1, 'x')
      p dll.dll_call_get_bezier_curves(nil, [1])
      p dll.dll_call_start_new_mesh
      p dll.dll_call_start_memory_check
      p dll.dll_call_end_memory_check
    RUBY
    assert status.success?, err
    assert_equal %w[false true true true nil nil], out.lines.map(&:chomp)
  end
end
