require_relative '../test_helper'
require_relative '../png_files'

# Every Ruby method that writes into an object its caller passes (an Array or String to fill, an object whose
# writers it calls), handed each kind of wrong object in that place: it raises TypeError or ArgumentError,
# the object is as it was, and the process lives on. The calls run in a child interpreter, so a crash shows
# as a dead child rather than a dead test run.
class OutArgumentsTest < Minitest::Test
  # Method, the index of the argument it fills, and the arguments of a call that would succeed (the filled
  # one included); each is Ruby code for the child.
  FILLERS = [
    ['dll_call_get_bezier_pts', 2, 'curve, 4, []'],
    ['dll_call_get_up_and_in_vectors', 3, 'vec.(1, 0, 0), vec.(0, 0, 0), vec.(0, 1, 0), vec.(0, 0, 0), vec.(0, 0, 0)'],
    ['dll_call_get_up_and_in_vectors', 4, 'vec.(1, 0, 0), vec.(0, 0, 0), vec.(0, 1, 0), vec.(0, 0, 0), vec.(0, 0, 0)'],
    ['dll_call_get_aim_parameters', 1, "'x+', vec.(0, 0, 0)"],
    ['dll_call_get_image_size', 1, 'picture, size_record.new'],
    ['dll_call_tplan_get_attribute_settings', 0, "[], 'all', Struct.new(:sname, :stitle)"]
  ].freeze

  WRONG = {
    'nil' => 'nil',
    'Integer' => '12',
    'Hash' => '{ a: 1 }',
    'Object' => 'Object.new',
    'frozen String' => "('z' * 32).freeze",
    'Struct' => 'Struct.new(:a, :b).new(1, 2)'
  }.freeze

  def test_every_filling_method_refuses_each_wrong_object_and_leaves_it_as_it_was
    picture = PngFiles.write(File.join(Dir.mktmpdir('fill_', ZLN_TEST_ROOT), 'in.png'), [[[0, 0, 0]]])
    calls = FILLERS.flat_map do |method, index, arguments|
      WRONG.map do |kind, value|
        <<~RUBY
          args = [#{arguments}]
          args[#{index}] = #{value}
          before = Marshal.dump(args[#{index}]) rescue args[#{index}].inspect
          outcome = begin
            dll.#{method}(*args)
            'answered'
          rescue TypeError, ArgumentError => e
            e.class.name
          rescue Exception => e
            "\#{e.class}: \#{e.message}"
          end
          after = Marshal.dump(args[#{index}]) rescue args[#{index}].inspect
          puts [#{method.inspect}, #{index}, #{kind.inspect}, outcome, before == after].inspect
        RUBY
      end
    end
    code = <<~RUBY
      dll = ZLN_Tarnplan.new
      dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
      table = ZLN_Tarnplan.public_instance_methods(false)
      puts #{FILLERS.map(&:first).uniq.inspect}.reject { |m| table.include?(m.to_sym) }.inspect
      vec = ->(x, y, z) { [x, y, z].pack('E3') }
      curve = Struct.new(:pt1, :pt2, :control1, :control2).new(Geom::Point3d.new(0, 0, 0), Geom::Point3d.new(3, 0, 0),
                                                                 Geom::Point3d.new(1, 1, 0), Geom::Point3d.new(2, 1, 0))
      size_record = Struct.new(:width, :height, :xmin, :ymin, :xmax, :ymax)
      picture = #{picture.inspect}
      #{calls.join}
      puts 'alive'
    RUBY
    out, err, status = ZlnTestEnv.run_child(code, library: 'ZLN_Tarnplan_20_2010')
    assert status.success?, err[-2000..] || err
    lines = out.lines.map(&:chomp)
    assert_equal '[]', lines.shift, 'every method of the table is registered'
    assert_equal 'alive', lines.pop
    assert_equal FILLERS.size * WRONG.size, lines.size
    lines.each do |line|
      method, index, kind, outcome, unchanged = eval(line) # rubocop:disable Security/Eval
      assert_includes %w[TypeError ArgumentError], outcome, "#{method} argument #{index} given #{kind}"
      assert unchanged, "#{method} changed the #{kind} it was given"
    end
  end
end
