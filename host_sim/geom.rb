# Points and vectors as SketchUp's Geom module has them (lengths in inches).
module Geom
  # What points and vectors share: three coordinates.
  module Coordinates
    attr_accessor :x, :y, :z

    def initialize(x = 0.0, y = 0.0, z = 0.0)
      x, y, z = x.to_a if x.respond_to?(:to_a) && !x.is_a?(Numeric)
      @x = x.to_f
      @y = y.to_f
      @z = z.to_f
    end

    def to_a
      [@x, @y, @z]
    end

    def [](index)
      to_a[index]
    end

    def ==(other)
      other.respond_to?(:to_a) && to_a == other.to_a
    end
  end

  class Point3d
    include Coordinates

    def +(other)
      Point3d.new(@x + other.x, @y + other.y, @z + other.z)
    end

    def -(other)
      other.is_a?(Point3d) ? Vector3d.new(@x - other.x, @y - other.y, @z - other.z) : Point3d.new(@x - other.x, @y - other.y, @z - other.z)
    end

    def distance(other)
      (self - Point3d.new(other.to_a)).length
    end

    def to_s
      format('Point3d(%g, %g, %g)', @x, @y, @z)
    end
    alias inspect to_s
  end

  class Vector3d
    include Coordinates

    def length
      Math.sqrt(@x * @x + @y * @y + @z * @z)
    end

    def normalize
      len = length
      len.zero? ? Vector3d.new(to_a) : Vector3d.new(@x / len, @y / len, @z / len)
    end

    def *(other)
      Vector3d.new(@y * other.z - @z * other.y, @z * other.x - @x * other.z, @x * other.y - @y * other.x)
    end

    def to_s
      format('Vector3d(%g, %g, %g)', @x, @y, @z)
    end
    alias inspect to_s
  end
end
