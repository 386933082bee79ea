# Material style archives holding large pictures, for the style dialog's tests: PNG files of any size
# written a row at a time (four coloured quarters: red, green / blue, yellow), JPEG files through cjpeg
# from the same rows, and zip archives of named members through Python's zipfile.
require 'open3'
require 'zlib'

module StyleArchives
  QUARTERS = [[[220, 40, 40], [40, 170, 60]], [[40, 70, 220], [230, 210, 40]]].freeze

  def self.rows(width, height)
    halves = QUARTERS.map { |left, right| (left.pack('C3') * (width / 2)) + (right.pack('C3') * (width - width / 2)) }
    height.times { |y| yield halves[y < height / 2 ? 0 : 1] }
  end

  def self.png(width, height)
    deflate = Zlib::Deflate.new(Zlib::BEST_COMPRESSION)
    compressed = +''.b
    rows(width, height) { |row| compressed << deflate.deflate("\x00".b + row) }
    compressed << deflate.finish
    header = [width, height, 8, 2, 0, 0, 0].pack('NNC5')
    "\x89PNG\r\n\x1a\n".b + chunk('IHDR', header) + chunk('IDAT', compressed) + chunk('IEND', '')
  end

  def self.jpeg(width, height)
    Open3.popen3('cjpeg', '-quality', '85') do |input, output, error, wait|
      reader = Thread.new { output.binmode.read }
      input.binmode.write("P6\n#{width} #{height}\n255\n")
      rows(width, height) { |row| input.write(row) }
      input.close
      data = reader.value
      raise "cjpeg failed: #{error.read}" unless wait.value.success?

      data
    end
  end

  # The archive at path with the members (name => bytes), deflated.
  def self.zip(path, members)
    FileUtils.mkdir_p(File.dirname(path))
    Dir.mktmpdir('members_') do |folder|
      names = members.each_with_index.map do |(name, bytes), i|
        File.binwrite(File.join(folder, i.to_s), bytes)
        name
      end
      script = 'import sys, zipfile, os; path, folder = sys.argv[1], sys.argv[2]\n' \
               'with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:\n' \
               '    for i, name in enumerate(sys.argv[3:]): z.write(os.path.join(folder, str(i)), name)\n'
      _, err, status = Open3.capture3('python3', '-c', script.gsub('\n', "\n"), path, folder, *names)
      raise err unless status.success?
    end
    path
  end

  def self.chunk(type, data)
    [data.bytesize].pack('N') + type.b + data.b + [Zlib.crc32(type + data)].pack('N')
  end
end
