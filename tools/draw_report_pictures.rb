#!/usr/bin/env ruby
# Draws the Create Report dialog's pictures as one family: the page list's 32 x 32 pictures (a white
# glyph on a rounded square of the page's colour, white around it) and the report style buttons' 24 x 24
# pictures (on the light grey that the buttons paint in their own face colour), for the product
# (appl/tplan/images: "wiz_*.png") and the partner edition (appl/qadro5d/images: "01.png" to "09.png" in
# its page order, and its own style button pictures). Run from anywhere: ruby tools/draw_report_pictures.rb
require 'zlib'

ROOT = File.expand_path('..', __dir__)

# A picture of RGB rows, written as an 8-bit RGB PNG.
class Picture
  attr_reader :size

  def initialize(size, background)
    @size = size
    @rows = Array.new(size) { Array.new(size) { background } }
  end

  def fill(left, top, right, bottom, colour)
    (top...bottom).each { |y| (left...right).each { |x| @rows[y][x] = colour if x.between?(0, size - 1) && y.between?(0, size - 1) } }
  end

  # A square with its corners cut by the radius, as the page pictures' tiles.
  def rounded(left, top, right, bottom, radius, colour)
    (top...bottom).each do |y|
      (left...right).each do |x|
        dx = [left + radius - 1 - x, x - (right - radius), 0].max
        dy = [top + radius - 1 - y, y - (bottom - radius), 0].max
        @rows[y][x] = colour if dx * dx + dy * dy <= radius * radius
      end
    end
  end

  def write(path)
    raw = @rows.map { |row| "\x00".b + row.flatten.pack('C*') }.join
    header = [size, size, 8, 2, 0, 0, 0].pack('NNC5')
    png = "\x89PNG\r\n\x1a\n".b + chunk('IHDR', header) + chunk('IDAT', Zlib::Deflate.deflate(raw, 9)) + chunk('IEND', '')
    File.binwrite(path, png)
  end

  private

  def chunk(type, data)
    [data.bytesize].pack('N') + type.b + data.b + [Zlib.crc32(type + data)].pack('N')
  end
end

WHITE = [255, 255, 255].freeze
GLYPH = [250, 250, 250].freeze
# The buttons paint this grey in their face colour.
BUTTON_GREY = [192, 192, 192].freeze

# Each glyph is a list of white rectangles [left, top, right, bottom] on the 32-pixel grid, drawn over
# the tile; a few carry details in the tile's colour ([..., :tile]).
GLYPHS = {
  list: [[7, 8, 11, 12], [13, 9, 26, 11], [7, 14, 11, 18], [13, 15, 26, 17], [7, 20, 11, 24], [13, 21, 26, 23]],
  table: [[7, 7, 25, 25], [9, 12, 23, 13, :tile], [9, 18, 23, 19, :tile], [15, 9, 16, 23, :tile],
          [9, 9, 15, 12, :tile], [16, 9, 23, 12, :tile]],
  funnel: [[6, 7, 26, 10], [9, 10, 23, 13], [12, 13, 20, 16], [14, 16, 18, 26]],
  swap: [[7, 8, 13, 10], [17, 8, 25, 10], [14, 14, 18, 18], [7, 22, 15, 24], [19, 22, 25, 24]],
  letter_t: [[8, 7, 24, 11], [14, 11, 18, 26]],
  folder: [[7, 9, 14, 12], [7, 12, 25, 24]],
  layout: [[10, 6, 22, 26], [12, 9, 20, 10, :tile], [12, 12, 20, 17, :tile], [12, 19, 20, 20, :tile],
           [12, 22, 17, 23, :tile]],
  properties: [[10, 6, 22, 26], [17, 6, 22, 11, :tile], [17, 6, 18, 11], [17, 10, 22, 11]],
  plus: [[14, 6, 18, 26], [6, 14, 26, 18]],
  bang: [[14, 6, 18, 20], [14, 22, 18, 26]]
}.freeze

# The colour and glyph of each page, by its label.
PAGES = {
  'Attribute Settings' => [[32, 74, 135], :table],
  'Attribute Selection' => [[52, 101, 164], :list],
  'Attribute Filters' => [[78, 154, 6], :funnel],
  'Text Substitutions' => [[196, 160, 0], :swap],
  'PDF Text Formatting' => [[204, 0, 0], :letter_t],
  'Project' => [[117, 80, 123], :folder],
  'PDF Page Layout' => [[6, 152, 154], :layout],
  'PDF Properties' => [[164, 0, 0], :properties],
  'Other Options' => [[85, 87, 83], :plus],
  'Support Functions' => [[245, 121, 0], :bang]
}.freeze

def page_picture(label)
  colour, glyph = PAGES.fetch(label)
  picture = Picture.new(32, WHITE)
  picture.rounded(1, 1, 31, 31, 4, colour)
  GLYPHS.fetch(glyph).each { |l, t, r, b, what| picture.fill(l, t, r, b, what == :tile ? colour : GLYPH) }
  picture
end

# The save picture: a disk with its label and shutter; the load picture: an open folder.
def style_picture(kind, dark, light)
  picture = Picture.new(24, BUTTON_GREY)
  if kind == :save
    picture.rounded(2, 2, 22, 22, 2, dark)
    picture.fill(6, 3, 18, 9, light)
    picture.fill(13, 4, 16, 8, dark)
    picture.fill(5, 12, 19, 21, WHITE)
    picture.fill(7, 15, 17, 16, dark)
    picture.fill(7, 18, 17, 19, dark)
  else
    picture.fill(2, 5, 9, 8, dark)
    picture.fill(2, 8, 20, 20, dark)
    picture.fill(3, 9, 19, 19, light)
    picture.fill(6, 12, 23, 20, dark)
    picture.fill(7, 13, 22, 19, light)
  end
  picture
end

product = File.join(ROOT, 'appl/tplan/images')
{
  'Attribute Settings' => 'wiz_attribute_definitions.png', 'Attribute Selection' => 'wiz_attribute_selection.png',
  'Attribute Filters' => 'wiz_attribute_filters.png', 'Text Substitutions' => 'wiz_text_substitutions.png',
  'PDF Text Formatting' => 'wiz_text_formatting.png', 'Project' => 'wiz_project.png',
  'PDF Page Layout' => 'wiz_page_layout.png', 'PDF Properties' => 'wiz_pdf_properties.png',
  'Other Options' => 'wiz_other_options.png', 'Support Functions' => 'wiz_support_functions.png'
}.each { |label, file| page_picture(label).write(File.join(product, file)) }
style_picture(:save, [32, 74, 135], [210, 214, 220]).write(File.join(product, 'wiz_save24.png'))
style_picture(:open, [143, 89, 2], [233, 185, 110]).write(File.join(product, 'wiz_open24.png'))

# The partner edition's pages in its own order, numbered as its headings are.
partner = File.join(ROOT, 'appl/qadro5d/images')
['Attribute Settings', 'Attribute Filters', 'Attribute Selection', 'Text Substitutions', 'PDF Text Formatting',
 'PDF Page Layout', 'PDF Properties', 'Other Options', 'Support Functions'].each_with_index do |label, i|
  page_picture(label).write(File.join(partner, format('%02d.png', i + 1)))
end
style_picture(:save, [29, 122, 90], [205, 226, 216]).write(File.join(partner, 'qadro5d_save24.png'))
style_picture(:open, [29, 122, 90], [140, 200, 170]).write(File.join(partner, 'qadro5d_open24.png'))
