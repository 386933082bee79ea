require_relative '../test_helper'
require_relative '../png_files'
require File.join(ZlnTestEnv::LIB_DIR, 'ZLN_Tarnplan_20_2010')
require File.join(ZlnTestEnv::LIB_DIR, 'zln_test_ui')

# The extension's scripts composing a non-photographic rendering from its layers: shadows merged into a
# base, shadow renderings averaged, edges blended, two renderings combined, and the pixel-access test.
class ImageLayersTest < Minitest::Test
  WHITE = [255, 255, 255].freeze
  BLACK = [0, 0, 0].freeze
  BASE = [200, 200, 200].freeze
  SHADOW_COLOUR = [10, 20, 30].freeze
  INVERTED_COLOUR = [250, 240, 230].freeze
  ShadowSettings = Struct.new(:base_image_name, :shadow_mask_image_name, :edge_image_name, :shadow_image_name,
                              :pattern_image_name1, :pattern_image_name2, :shadow_color, :shadow_color_inverted,
                              :soft_shadow_area_mask, :use_pattern_image, :pattern_repeat_mode, :pattern_scale,
                              :use_criss_cross_shadows, :shadow_opacity, :shadow_invert_mode)

  def dll
    @dll ||= ZLN_Tarnplan.new
  end

  def setup
    ZlnTestUi.reset
    @root = Dir.mktmpdir('layers_', ZLN_TEST_ROOT)
    %w[iikv_criss_cross_cutoff iikv_shadow_image_wash].each { |name| dll.dll_call_set_global_int(name, 0) }
  end

  def path(name) = File.join(@root, name)
  def colour(rgb) = rgb[0] | rgb[1] << 8 | rgb[2] << 16
  def grey(value) = [value, value, value]
  def pixels(file) = PngFiles.read(file)[:rows]

  # The method's answer, the error texts it reported and every trace line.
  def call_reporting(method, *args)
    answer = nil
    _, err = capture_subprocess_io { answer = dll.public_send(method, *args) }
    [answer, err.scan(/\*\*\* ERROR: (.*)$/).flatten, err]
  end

  # Settings over a base of one row; the shadow, edge and mask rows are written beside it.
  def settings_for(shadow:, edges: nil, base: nil, **members)
    base ||= [BASE] * shadow.size
    edges ||= [WHITE] * shadow.size
    ShadowSettings.new(
      PngFiles.write(path('base.png'), [base]), '', PngFiles.write(path('edges.png'), [edges]),
      PngFiles.write(path('shadow.png'), [shadow]), '', '', colour(SHADOW_COLOUR), colour(INVERTED_COLOUR),
      0, false, 0, 1.0, false, 100, 0
    ).tap { |s| members.each { |name, value| s[name] = value } }
  end

  def merge_shadows(settings, prefix: "#{@root}/")
    call_reporting(:dll_call_merge_shadows, prefix, settings, path('out.png'))
  end

  def test_the_soft_shadow_mask_removes_shadow_where_it_is_light_or_dark
    mask = PngFiles.write(path('mask.png'), [[grey(127), grey(128), grey(129)]])
    { 1 => [SHADOW_COLOUR, SHADOW_COLOUR, BASE], 2 => [BASE, SHADOW_COLOUR, SHADOW_COLOUR] }.each do |mode, expected|
      settings = settings_for(shadow: [BLACK] * 3, shadow_mask_image_name: mask, soft_shadow_area_mask: mode)
      answer, errors, = merge_shadows(settings, prefix: path('work_'))
      assert_equal [true, []], [answer, errors], mode
      assert_equal [expected], pixels(path('out.png')), "mask mode #{mode}"
      # The masked shadow is left for the scripts, its name straight after the prefix.
      masked = expected.map { |p| p == BASE ? WHITE : BLACK }
      assert_equal [masked], pixels(path('work_Masked_Shadows.png'))
    end
  end

  def test_invert_modes_paint_the_shadow_its_inversion_or_both_over_a_washed_base
    # A shadow pixel, a lit pixel and an edge line that the shadow rendering shows too.
    line = [60, 60, 60]
    expected = {
      0 => ->(b) { [SHADOW_COLOUR, b, b] }, 1 => ->(b) { [b, INVERTED_COLOUR, b] },
      2 => ->(b) { [SHADOW_COLOUR, INVERTED_COLOUR, b] }, 3 => ->(b) { [b, b, b] }
    }
    washed = { 0 => 227, 1 => 100, 2 => 164, 3 => 200 }
    [0, 50].each do |wash|
      dll.dll_call_set_global_int('iikv_shadow_image_wash', wash)
      expected.each do |mode, row|
        settings = settings_for(shadow: [BLACK, WHITE, line], edges: [WHITE, WHITE, line], shadow_invert_mode: mode)
        assert_equal [true, []], merge_shadows(settings).first(2), "mode #{mode}"
        base = wash.zero? ? BASE : grey(washed[mode])
        assert_equal [row.call(base)], pixels(path('out.png')), "mode #{mode} wash #{wash}"
      end
    end
  end

  def test_shadow_sizes_are_checked_where_the_layers_are_loaded
    # Another width: nil before the edge rendering is loaded, so its missing file is never reported.
    settings = settings_for(shadow: [BLACK] * 4, base: [BASE] * 3, edge_image_name: path('no_edges.png'))
    answer, errors, err = merge_shadows(settings)
    assert_nil answer
    assert_equal ['Image sizes do not match. You cannot reuse Soft Shadows if you have changed the model, view, ' \
                  'or SketchUp window size.'], errors
    refute_includes err, 'LOAD:'

    # Another height: nil only after the edges were loaded.
    settings = settings_for(shadow: [BLACK] * 3)
    settings.shadow_image_name = PngFiles.write(path('tall.png'), [[BLACK] * 3, [BLACK] * 3])
    answer, errors, err = merge_shadows(settings)
    assert_nil answer
    assert_equal ['Image sizes do not match'], errors
    assert_operator err.index("LOAD: #{settings.edge_image_name}"), :<, err.index('*** ERROR: Image sizes do not match')
    refute File.exist?(path('out.png'))

    settings.edge_image_name = path('no_edges.png')
    assert_equal [false, ["Could not load image: #{path('no_edges.png')}"]], merge_shadows(settings).first(2)
  end

  def test_a_centred_pattern_smaller_than_the_picture_paints_only_where_it_lies
    pattern = PngFiles.write_filled(path('pattern.png'), 2, 2, BLACK)
    settings = settings_for(shadow: [BLACK], use_pattern_image: true, pattern_image_name1: pattern, pattern_repeat_mode: 2)
    settings.base_image_name = PngFiles.write_filled(path('base50.png'), 50, 50, BASE)
    settings.shadow_image_name = PngFiles.write_filled(path('shadow50.png'), 50, 50, BLACK)
    settings.edge_image_name = PngFiles.write_filled(path('edges50.png'), 50, 50, WHITE)
    assert_equal [true, []], merge_shadows(settings).first(2)
    assert_empty ZlnTestUi.message_boxes
    rows = pixels(path('out.png'))
    painted = rows.each_with_index.flat_map { |row, y| row.each_index.select { |x| row[x] == SHADOW_COLOUR }.map { |x| [x, y] } }
    assert_equal [[24, 24], [25, 24], [24, 25], [25, 25]], painted
  end

  def test_merge_shadows_reports_the_layer_it_could_not_load
    missing = path('missing.png')
    {
      { base_image_name: missing } => "Could not load base image: #{missing}",
      { shadow_image_name: missing } => "Could not load shadow shadow_image image: #{missing}",
      { soft_shadow_area_mask: 1, shadow_mask_image_name: missing } => "Could not load 'shadow_mask_image_name' image: #{missing}",
      { use_pattern_image: true, pattern_image_name1: missing } => "Could not load image: #{missing}",
      { use_pattern_image: true, pattern_image_name1: path('edges.png'), pattern_image_name2: missing } =>
        "Could not load image: #{missing}"
    }.each do |members, text|
      settings = settings_for(shadow: [BLACK])
      members.each { |name, value| settings[name] = value }
      assert_equal [false, [text]], merge_shadows(settings).first(2), members.inspect
    end
    settings = settings_for(shadow: [BLACK])
    unwritable = File.join(@root, 'no_folder', 'out.png')
    assert_equal [false, ["Could not save image: #{unwritable}"]],
                 call_reporting(:dll_call_merge_shadows, @root, settings, unwritable).first(2)
  end

  def test_merge_images_averages_the_shadow_series
    folder = File.join(@root, 'series')
    Dir.mkdir(folder)
    [10, 20, 31].each_with_index do |red, i|
      PngFiles.write_filled(File.join(folder, format('Shadow%03d.png', i)), 12, 11, [red, 0, 255])
    end
    answer, errors, err = call_reporting(:dll_call_merge_images, folder, 3, nil, path('out.png'))
    assert_equal [true, []], [answer, errors]
    assert_equal [20, 0, 255], pixels(path('out.png'))[10][10]
    assert_includes err, 'AVE (10,10)  20,0,255  61,0,765'

    assert_equal [false, ["Could not load image: #{folder}/Shadow003.png"]],
                 call_reporting(:dll_call_merge_images, folder, 4, nil, path('no.png')).first(2)
    PngFiles.write_filled(File.join(folder, 'Shadow003.png'), 12, 10, WHITE)
    assert_equal [false, ['Image sizes do not match']], call_reporting(:dll_call_merge_images, folder, 4, nil, path('no.png')).first(2)
    assert_equal [false, ['No shadow images to merge: 0']], call_reporting(:dll_call_merge_images, folder, 0, nil, path('no.png')).first(2)
    refute File.exist?(path('no.png'))
  end

  def test_merge_edges_blends_edge_pixels_that_are_not_near_white
    image = PngFiles.write(path('image.png'), [[grey(100)] * 3])
    edges = PngFiles.write(path('edges.png'), [[grey(193), [192, 255, 255], BLACK]])
    {
      0.5 => [grey(100), [146, 177, 177], grey(50)],
      2.0 => [grey(100), [192, 255, 255], BLACK],
      -1.0 => [grey(100)] * 3
    }.each do |weight, expected|
      assert_equal [true, []], call_reporting(:dll_call_merge_edges, image, edges, path('out.png'), weight, 0).first(2)
      assert_equal [expected], pixels(path('out.png')), "weight #{weight}"
    end

    square = PngFiles.write_filled(path('square.png'), 2, 2, grey(100))
    black = PngFiles.write_filled(path('black.png'), 2, 2, BLACK)
    assert_equal true, call_reporting(:dll_call_merge_edges, square, black, path('out.png'), 0.5, 1).first
    assert_equal [[grey(50), grey(100)], [grey(100), grey(50)]], pixels(path('out.png'))
    assert_equal [false, ["Could not load edge: #{path('none.png')}"]],
                 call_reporting(:dll_call_merge_edges, square, path('none.png'), path('out.png'), 0.5, 0).first(2)
  end

  def test_combine_images_by_name
    first = PngFiles.write(path('a.png'), [[grey(100), grey(100), [10, 20, 30]]])
    second = PngFiles.write(path('b.png'), [[grey(131), grey(132), [21, 40, 61]]])
    assert_equal [true, []], call_reporting(:dll_call_combine_images, 'KEEP_DIFFERENCES', first, second, path('out.png')).first(2)
    assert_equal [[WHITE, grey(100), WHITE]], pixels(path('out.png'))
    assert_equal true, call_reporting(:dll_call_combine_images, 'AVERAGE', first, second, path('out.png')).first
    assert_equal [[grey(115), grey(116), [15, 30, 45]]], pixels(path('out.png'))

    assert_equal [false, ['combine images operation not known: average']],
                 call_reporting(:dll_call_combine_images, 'average', first, second, path('no.png')).first(2)
    other = PngFiles.write(path('c.png'), [[grey(1)] * 2])
    assert_equal [nil, ['Image sizes do not match']],
                 call_reporting(:dll_call_combine_images, 'AVERAGE', first, other, path('no.png')).first(2)
    refute File.exist?(path('no.png'))
  end

  def test_test_image_copies_the_colours_by_every_access_method
    input = PngFiles.write(path('in.png'), [[[1, 2, 3], [4, 5, 6]], [[7, 8, 9], [10, 11, 12]]])
    [1, 2, 3].each do |mode|
      answer, errors, err = call_reporting(:dll_call_test_image, input, path("out#{mode}.png"), mode)
      assert_equal [true, []], [answer, errors]
      assert_includes err, "START MODE: #{mode} 2,2"
      assert_includes err, "END MODE: #{mode} 2,2"
      assert_equal [[[1, 2, 3, 0], [4, 5, 6, 0]], [[7, 8, 9, 0], [10, 11, 12, 0]]], pixels(path("out#{mode}.png")), mode
    end
    assert_equal [[BLACK + [0]] * 2] * 2, (call_reporting(:dll_call_test_image, input, path('out0.png'), 0) && pixels(path('out0.png')))
    assert_equal [false, ["Could not load image: #{path('none.png')}"]],
                 call_reporting(:dll_call_test_image, path('none.png'), path('no.png'), 1).first(2)
    refute File.exist?(path('no.png'))
  end
end
