require_relative '../test_helper'
require_relative '../png_files'
require_relative '../style_archives'

# The material style dialog opened from Ruby as the extension's scripts open it, on styles whose pictures
# are large (archives made by tests/ruby/style_archives.rb): a user selects each style in the tree. The
# pictures within the bound are shown scaled into their cells and the model picture box (compared with a
# reviewed picture); a style whose pictures have more pixels than a style's picture may have shows the
# others and one message naming those refused. In a child interpreter, since the dialog stays open there.
class MaterialStylesTest < Minitest::Test
  REFERENCE = File.join(__dir__, 'references', 'material_styles_large_pictures.png')

  def test_large_pictures_are_shown_scaled_and_those_past_the_bound_refused_by_name
    folder = File.join(ZLN_TEST_ROOT, 'large_styles', 'ZLN', 'Material Styles', 'Large')
    big = StyleArchives.png(8000, 8000)
    StyleArchives.zip(File.join(folder, 'Scaled.MatlStyle'),
                      'zln_model_style_image.jpg' => StyleArchives.jpeg(6000, 4000),
                      'Cedar.png' => StyleArchives.png(5000, 5000), 'Slate.png' => StyleArchives.png(3000, 1500),
                      'Small%20Tile.png' => StyleArchives.png(40, 40))
    StyleArchives.zip(File.join(folder, 'Huge.MatlStyle'),
                      'Huge%20Brick.png' => StyleArchives.png(11_500, 11_500), 'Small%20Tile.png' => StyleArchives.png(40, 40))
    StyleArchives.zip(File.join(folder, 'Forty.MatlStyle'), (1..40).to_h { |i| [format('Big%%20%02d.png', i), big] })
    picture = File.join(ZLN_TEST_ROOT, 'material_styles_large.png')

    out, err, status = ZlnTestEnv.run_child(<<~RUBY, library: 'ZLN_Tarnplan_20_2010')
      ENV['ZLN_APPDATA'] = #{File.join(ZLN_TEST_ROOT, 'large_styles').inspect}
      require #{File.join(ZlnTestEnv::LIB_DIR, 'zln_test_ui').inspect}
      HostSim.load_model('garden_shed')
      dll = ZLN_Tarnplan.new
      dll.dll_call_init('', '', 'Tarnplan', 0, '20.0')
      dll.dll_call_set_global_int('ilu_material_load_mode', 1)
      dll.dll_call_set_global_int('ilu_material_styles_mode', 1)
      dll.dll_call_load_dialog('lumetra_material_styles')
      ZlnTestUi.perform_actions
      %w[Scaled Huge Forty].each do |name|
        seen = ZlnTestUi.message_boxes.size
        ZlnTestUi.queue_tree_click({ sid: 'tree_select' }, [' Large', name])
        ZlnTestUi.perform_actions
        shown = ZlnTestUi.window_info(ZlnTestUi.find_window(sid: 'model_image'))[:visible]
        p [name, ZlnTestUi.list_items(sid: 'thumbnail').size, shown]
        ZlnTestUi.message_boxes.drop(seen).each { |box| p box[:text].lines.drop(4).map(&:chomp) }
        if name == 'Scaled'
          ZlnTestUi.render_window_to_png(ZlnTestUi.find_windows(class: '#32770').find { |w| ZlnTestUi.window_info(w)[:visible] },
                                         #{picture.inspect})
        end
      end
    RUBY
    assert status.success?, err
    refused = ->(names, more) do
      ['These pictures have more than the 40000000 pixels a picture of a Material Style may have, and are not shown:'] +
        names.map { |name| "\"#{name}\": #{name.start_with?('Huge') ? '11500 x 11500' : '8000 x 8000'} pixels" } +
        (more ? ["and #{more} more"] : [])
    end
    assert_equal [['Scaled', 3, true].inspect,
                  ['Huge', 2, false].inspect, refused.call(['Huge%20Brick.png'], nil).inspect,
                  ['Forty', 40, false].inspect, refused.call((1..5).map { |i| format('Big%%20%02d.png', i) }, 35).inspect],
                 out.lines.map(&:chomp)
    assert_nil PngFiles.reference_mismatch(picture, REFERENCE), 'the pictures shown scaled'
  end
end
