require_relative '../test_helper'
require_relative '../png_files'
require File.join(ZlnTestEnv::LIB_DIR, 'ZLN_Tarnplan_20_2010')

# The extension's scripts giving renderings an alpha channel, trimming them, measuring them and laying an
# overlay with alpha over a base, on tiny PNG files written here.
class ImageAlphaTrimTest < Minitest::Test
  WHITE = [255, 255, 255].freeze
  KEY = [100, 100, 100].freeze
  SizeRecord = Struct.new(:width, :height, :xmin, :ymin, :xmax, :ymax)

  def dll
    @dll ||= ZLN_Tarnplan.new
  end

  def setup
    @root = Dir.mktmpdir('images_', ZLN_TEST_ROOT)
    dll.dll_call_set_global_int('ialpha_swap_tolerance', 0)
  end

  def path(name) = File.join(@root, name)

  # The method's answer and the error texts it reported.
  def call_reporting(method, *args)
    answer = nil
    _, err = capture_subprocess_io { answer = dll.public_send(method, *args) }
    [answer, err.scan(/\*\*\* ERROR: (.*)$/).flatten]
  end

  def colour(rgb) = rgb[0] | rgb[1] << 8 | rgb[2] << 16

  def test_add_alpha_makes_pixels_within_the_tolerance_of_the_key_transparent
    row = [KEY, [101, 101, 101], [102, 102, 102], [126, 126, 126], [127, 127, 127], [100, 100, 103]]
    input = PngFiles.write(path('in.png'), [row])
    { 0 => [0, 0, 255, 255, 255, 255], 10 => [0, 0, 0, 0, 255, 0] }.each do |tolerance, alphas|
      dll.dll_call_set_global_int('ialpha_swap_tolerance', tolerance)
      assert_equal [true, []], call_reporting(:dll_call_add_alpha, input, path('out.png'), colour(KEY), false, false)
      out = PngFiles.read(path('out.png'))
      assert_equal 4, out[:channels]
      assert_equal alphas, out[:rows][0].map(&:last), "tolerance #{tolerance}"
      assert_equal row, out[:rows][0].map { |p| p.first(3) }, 'colours stay'
    end
  end

  def test_add_alpha_key_from_the_corner_ignores_the_colour_argument
    input = PngFiles.write(path('in.png'), [[[5, 6, 7], KEY], [[5, 6, 7], [9, 9, 9]]])
    assert_equal [true, []], call_reporting(:dll_call_add_alpha, input, path('out.png'), colour(KEY), true, false)
    assert_equal [[0, 255], [0, 255]], PngFiles.read(path('out.png'))[:rows].map { |r| r.map(&:last) }
  end

  def test_add_alpha_with_trim_keeps_the_box_of_the_opaque_pixels
    rows = Array.new(4) { Array.new(5) { KEY } }
    rows[1][1] = [10, 20, 30]
    rows[2][3] = [40, 50, 60]
    input = PngFiles.write(path('in.png'), rows)
    assert_equal [true, []], call_reporting(:dll_call_add_alpha, input, path('out.png'), colour(KEY), false, true)
    out = PngFiles.read(path('out.png'))
    assert_equal [3, 2], [out[:width], out[:height]]
    assert_equal [10, 20, 30, 255], out[:rows][0][0]
    assert_equal [40, 50, 60, 255], out[:rows][1][2]
    assert_equal [100, 100, 100, 0], out[:rows][0][2]
  end

  def test_make_alpha_stores_key_pixels_in_the_fill_colour_at_alpha_zero
    input = PngFiles.write(path('in.png'), [[KEY, [1, 2, 3]], [[4, 5, 6], KEY]])
    assert_equal [true, []], call_reporting(:dll_call_make_alpha, input, path('out.png'), false, colour(KEY))
    assert_equal [[[150, 255, 150, 0], [1, 2, 3, 255]], [[4, 5, 6, 255], [150, 255, 150, 0]]],
                 PngFiles.read(path('out.png'))[:rows]
    # A key that no pixel has: an opaque copy, and trimmed it is the whole image.
    [false, true].each do |trim|
      assert_equal [true, []], call_reporting(:dll_call_make_alpha, input, path('copy.png'), trim, 0x010203)
      assert_equal [[KEY + [255], [1, 2, 3, 255]], [[4, 5, 6, 255], KEY + [255]]], PngFiles.read(path('copy.png'))[:rows]
    end
  end

  def test_make_alpha_with_trim_writes_the_box_of_the_content_pixels
    rows = Array.new(3) { Array.new(4) { KEY } }
    rows[1][2] = [7, 7, 7]
    input = PngFiles.write(path('in.png'), rows)
    assert_equal [true, []], call_reporting(:dll_call_make_alpha, input, path('out.png'), true, colour(KEY))
    assert_equal [[[7, 7, 7, 255]]], PngFiles.read(path('out.png'))[:rows]
  end

  def test_make_alpha2_takes_the_second_rendering_where_the_two_differ
    first = PngFiles.write(path('a.png'), [[KEY, [1, 1, 1], [2, 2, 2]]])
    second = PngFiles.write(path('b.png'), [[[9, 9, 9], [1, 1, 1], [3, 3, 3]]])
    assert_equal [true, []], call_reporting(:dll_call_make_alpha2, first, second, path('out.png'), false, colour(KEY))
    assert_equal [[[150, 255, 150, 0], [1, 1, 1, 255], [3, 3, 3, 100]]], PngFiles.read(path('out.png'))[:rows]
    assert_equal [true, []], call_reporting(:dll_call_make_alpha2, first, second, path('trim.png'), true, colour(KEY))
    assert_equal [[[1, 1, 1, 255], [3, 3, 3, 100]]], PngFiles.read(path('trim.png'))[:rows]

    other = PngFiles.write(path('c.png'), [[[1, 1, 1], [1, 1, 1]]])
    assert_equal [false, ['Cannot create alpha image. Input images are not the same size']],
                 call_reporting(:dll_call_make_alpha2, first, other, path('none.png'), false, colour(KEY))
    refute File.exist?(path('none.png'))
  end

  def test_trim_alpha_copies_the_box_of_the_visible_pixels
    plain = PngFiles.write(path('rgb.png'), [[[1, 2, 3], WHITE]])
    assert_equal [true, []], call_reporting(:dll_call_trim_alpha, plain, path('out.png'))
    out = PngFiles.read(path('out.png'))
    assert_equal [4, [[[1, 2, 3, 255], [255, 255, 255, 255]]]], [out[:channels], out[:rows]]

    clear = [0, 0, 0, 0]
    with_alpha = PngFiles.write(path('rgba.png'), [[clear, clear, clear], [clear, [5, 5, 5, 80], [6, 6, 6, 255]]])
    assert_equal [true, []], call_reporting(:dll_call_trim_alpha, with_alpha, path('box.png'))
    assert_equal [[[5, 5, 5, 80], [6, 6, 6, 255]]], PngFiles.read(path('box.png'))[:rows]
  end

  def test_trim_image_keeps_the_non_white_box_and_saves_by_extension
    rows = Array.new(3) { Array.new(3) { WHITE } }
    rows[1][1] = [1, 2, 3]
    input = PngFiles.write(path('in.png'), rows)
    assert_equal [true, []], call_reporting(:dll_call_trim_image, input, path('out.png'))
    out = PngFiles.read(path('out.png'))
    assert_equal [3, [[[1, 2, 3]]]], [out[:channels], out[:rows]]
    assert_equal [true, []], call_reporting(:dll_call_trim_image, input, path('out.jpg'))
    assert_equal "\xFF\xD8".b, File.binread(path('out.jpg'), 2)
    assert_equal [false, ["Could not save image: #{path('out.xyz')}"]],
                 call_reporting(:dll_call_trim_image, input, path('out.xyz'))
    refute File.exist?(path('out.xyz'))
  end

  def test_trim_image2_cuts_the_image_to_where_the_reference_differs_from_its_corner
    image = PngFiles.write(path('image.png'), [[[1, 1, 1], [2, 2, 2], [3, 3, 3]], [[4, 4, 4], [5, 5, 5], [6, 6, 6]]])
    reference = PngFiles.write(path('ref.png'), [[[0, 0, 9], [0, 0, 9], [0, 0, 9]], [[0, 0, 9], [7, 7, 7], [8, 8, 8]]])
    assert_equal [true, []], call_reporting(:dll_call_trim_image2, image, reference, path('out.png'))
    assert_equal [[[5, 5, 5], [6, 6, 6]]], PngFiles.read(path('out.png'))[:rows]

    small = PngFiles.write(path('small.png'), [[[1, 1, 1], [2, 2, 2]], [[4, 4, 4], [5, 5, 5]]])
    assert_equal [false, ['Image sizes do not match']], call_reporting(:dll_call_trim_image2, small, reference, path('no.png'))
    refute File.exist?(path('no.png'))
  end

  def test_every_trimming_method_refuses_an_image_with_nothing_to_trim
    white = PngFiles.write_filled(path('white.png'), 3, 2, WHITE)
    clear = PngFiles.write_filled(path('clear.png'), 3, 2, [9, 9, 9, 0])
    calls = {
      dll_call_add_alpha: [white, :out, colour(WHITE), false, true],
      dll_call_make_alpha: [white, :out, true, colour(WHITE)],
      dll_call_make_alpha2: [white, white, :out, true, colour(WHITE)],
      dll_call_trim_alpha: [clear, :out],
      dll_call_trim_image: [white, :out],
      dll_call_trim_image2: [white, white, :out]
    }
    calls.each do |method, args|
      out = path("#{method}.png")
      input = args.first
      assert_equal [false, ["Nothing to trim in image: #{input}"]],
                   call_reporting(method, *args.map { |a| a == :out ? out : a }), method
      refute File.exist?(out), method
    end
  end

  def test_get_image_size_sets_the_six_members_of_a_struct
    rows = Array.new(4) { Array.new(5) { WHITE } }
    rows[1][2] = [0, 0, 0]
    rows[2][3] = [0, 0, 0]
    record = SizeRecord.new
    answer = nil
    _, err = capture_subprocess_io { answer = dll.dll_call_get_image_size(PngFiles.write(path('in.png'), rows), record) }
    assert_equal true, answer
    assert_equal [5, 4, 2, 1, 3, 2], record.to_a
    assert_includes err, 'SIZE: 5, 4 MIN: 2, 1 MAX: 3, 2'

    white = PngFiles.write_filled(path('white.png'), 5, 4, WHITE)
    assert_equal true, dll.dll_call_get_image_size(white, record)
    assert_equal [5, 4, 4, 3, 0, 0], record.to_a, 'all white: the start values'
  end

  def test_get_image_size_raises_the_error_of_a_member_writer
    refusing = Class.new(SizeRecord) do
      def xmin=(_value)
        raise ArgumentError, 'no xmin here'
      end
    end
    record = refusing.new
    error = assert_raises(ArgumentError) { dll.dll_call_get_image_size(PngFiles.write(path('in.png'), [[[0, 0, 0]]]), record) }
    assert_equal 'no xmin here', error.message
    assert_equal [1, 1], [record.width, record.height]
  end

  def test_merge_alpha_image_keeps_blends_or_replaces_by_the_overlay_alpha
    base = PngFiles.write(path('base.png'), [[[100, 100, 100], [100, 100, 100], [100, 100, 100]]])
    overlay = PngFiles.write(path('over.png'), [[[200, 0, 50, 4], [200, 0, 50, 5], [200, 0, 50, 251], [1, 1, 1, 255]],
                                                [[1, 1, 1, 255]] * 4])
    assert_equal [true, []], call_reporting(:dll_call_merge_alpha_image, base, overlay, path('out.png'))
    out = PngFiles.read(path('out.png'))
    assert_equal [3, 1], [out[:width], out[:height]], 'the base area only'
    # Alpha 5: (250 x 100 + 5 x 200) / 255 = 101, (250 x 100) / 255 = 98, (250 x 100 + 5 x 50) / 255 = 99.
    assert_equal [[[100, 100, 100], [101, 98, 99], [200, 0, 50]]], out[:rows]
  end

  def test_failures_to_load_or_save_answer_false_with_their_texts
    missing = path('missing.png')
    good = PngFiles.write(path('good.png'), [[[1, 2, 3]]])
    unwritable = File.join(@root, 'no_folder', 'out.png')
    {
      [:dll_call_add_alpha, missing, :out, 0, false, false] => "Cannot load image: #{missing}",
      [:dll_call_add_alpha, good, unwritable, 0, false, false] => "Could not save image: #{unwritable}",
      [:dll_call_make_alpha, missing, :out, false, 0] => "Could not create load image : #{missing}",
      [:dll_call_make_alpha, good, unwritable, false, 0] => "Cannot save Alpha Image: #{unwritable}",
      [:dll_call_make_alpha, good, unwritable, true, 0] => "Cannot save trimmed Alpha Image: #{unwritable}",
      [:dll_call_make_alpha2, good, missing, :out, false, 0] => "Could not create load image : #{missing}",
      [:dll_call_trim_alpha, missing, :out] => "Could not create load image : #{missing}",
      [:dll_call_trim_alpha, good, unwritable] => "Cannot save trimmed Alpha Image: #{unwritable}",
      [:dll_call_trim_image, missing, :out] => "Could not load image: #{missing}",
      [:dll_call_trim_image2, good, missing, :out] => "Could not load image: #{missing}",
      [:dll_call_trim_image2, good, PngFiles.write(path('ref.png'), [[WHITE, [0, 0, 0]]]), unwritable] =>
        'Image sizes do not match',
      [:dll_call_get_image_size, missing, SizeRecord.new] => "Could not load image: #{missing}",
      [:dll_call_merge_alpha_image, missing, good, :out] => "Could not load image1: #{missing}",
      [:dll_call_merge_alpha_image, good, missing, :out] => "Could not load image2: #{missing}",
      [:dll_call_merge_alpha_image, good, good, unwritable] => "Could not save image: #{unwritable}"
    }.each do |(method, *args), text|
      out = path('out.png')
      assert_equal [false, [text]], call_reporting(method, *args.map { |a| a == :out ? out : a }), method
      refute File.exist?(out), method
    end
  end
end
