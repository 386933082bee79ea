# Tiny PNG files for the image operation tests: written from rows of [r, g, b] or [r, g, b, a] pixels, and
# read back (8-bit RGB and RGBA, not interlaced, every filter type) as the same rows; and a drawing
# compared with its reviewed reference picture.
require 'fileutils'
require 'zlib'

module PngFiles
  SIGNATURE = "\x89PNG\r\n\x1a\n".b

  def self.write(path, rows)
    channels = rows.first.first.size
    raw = rows.map { |row| "\x00".b + row.flatten.pack('C*') }.join
    header = [rows.first.size, rows.size, 8, channels == 4 ? 6 : 2, 0, 0, 0].pack('NNC5')
    File.binwrite(path, SIGNATURE + chunk('IHDR', header) + chunk('IDAT', Zlib::Deflate.deflate(raw)) + chunk('IEND', ''))
    path
  end

  # A width x height picture of one colour.
  def self.write_filled(path, width, height, pixel)
    write(path, Array.new(height) { Array.new(width) { pixel } })
  end

  # nil when the drawing matches its reviewed reference picture as the unit tests compare theirs (each
  # channel within 48, at most 1% of the pixels off), else why not. ZLN_UPDATE_REFERENCES=1 makes the
  # drawing the reference instead (to be looked at before it is committed).
  def self.reference_mismatch(drawing, reference)
    if ENV['ZLN_UPDATE_REFERENCES'] == '1'
      FileUtils.mkdir_p(File.dirname(reference))
      FileUtils.cp(drawing, reference)
      return nil
    end
    return "no reference picture #{reference}" unless File.exist?(reference)

    a = read(drawing)
    b = read(reference)
    return "the sizes differ (#{drawing})" unless a[:width] == b[:width] && a[:height] == b[:height]

    off = a[:rows].each_with_index.sum do |row, y|
      row.each_with_index.count { |pixel, x| (0..2).any? { |c| (pixel[c] - b[:rows][y][x][c]).abs > 48 } }
    end
    off > 0.01 * a[:width] * a[:height] ? "#{off} pixels differ (#{drawing})" : nil
  end

  def self.chunk(type, data)
    [data.bytesize].pack('N') + type.b + data.b + [Zlib.crc32(type + data)].pack('N')
  end

  # { width:, height:, channels:, rows: } of the file.
  def self.read(path)
    data = File.binread(path)
    raise "not a PNG: #{path}" unless data.start_with?(SIGNATURE)

    width = height = channels = nil
    compressed = +''.b
    at = 8
    while at < data.bytesize
      length, type = data[at, 8].unpack('Na4')
      body = data[at + 8, length]
      case type
      when 'IHDR'
        width, height, depth, colour_type, _, _, interlace = body.unpack('NNC5')
        raise "unsupported PNG: depth #{depth} type #{colour_type} interlace #{interlace}" unless depth == 8 && [2, 6].include?(colour_type) && interlace.zero?

        channels = colour_type == 6 ? 4 : 3
      when 'IDAT' then compressed << body
      end
      at += 12 + length
    end
    { width: width, height: height, channels: channels, rows: unfilter(Zlib::Inflate.inflate(compressed), width, height, channels) }
  end

  def self.unfilter(raw, width, height, channels)
    stride = width * channels
    previous = Array.new(stride, 0)
    Array.new(height) do |y|
      line = raw.byteslice(y * (stride + 1), stride + 1).bytes
      filter = line.shift
      line.each_index do |i|
        left = i >= channels ? line[i - channels] : 0
        up = previous[i]
        corner = i >= channels ? previous[i - channels] : 0
        line[i] = (line[i] + predict(filter, left, up, corner)) & 0xFF
      end
      previous = line
      line.each_slice(channels).to_a
    end
  end

  def self.predict(filter, left, up, corner)
    case filter
    when 0 then 0
    when 1 then left
    when 2 then up
    when 3 then (left + up) / 2
    when 4
      p = left + up - corner
      pa = (p - left).abs
      pb = (p - up).abs
      pc = (p - corner).abs
      pa <= pb && pa <= pc ? left : (pb <= pc ? up : corner)
    else raise "bad PNG filter #{filter}"
    end
  end
end
