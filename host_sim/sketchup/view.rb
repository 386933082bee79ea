module Sketchup
  class Camera
    attr_accessor :fov, :height
    attr_reader :eye, :target, :up

    def initialize(eye = [0, -1000, 0], target = [0, 0, 0], up = [0, 0, 1], perspective = true)
      set(eye, target, up)
      @perspective = perspective
      @fov = 35.0
      @height = 100.0
    end

    def set(eye, target, up)
      @eye = Geom::Point3d.new(eye)
      @target = Geom::Point3d.new(target)
      @up = Geom::Vector3d.new(up)
      self
    end

    def direction
      (@target - @eye).normalize
    end

    def perspective?
      @perspective
    end

    def perspective=(value)
      @perspective = value ? true : false
    end
  end

  class View
    attr_accessor :camera
    attr_reader :model

    def initialize(model, camera = Camera.new)
      @model = model
      @camera = camera
    end

    def field_of_view
      @camera.fov
    end

    def field_of_view=(value)
      @camera.fov = value
    end
  end

  # The model's rendering options, read and written by name.
  class RenderingOptions
    include KeyedValues

    DEFAULTS = {
      'FaceFrontColor' => Color.new(255, 255, 255),
      'FaceBackColor' => Color.new(164, 178, 187),
      'EdgeColorMode' => 1,
      'DrawHidden' => false
    }.freeze

    # A model file that lists its options has exactly those; otherwise SketchUp's defaults.
    def initialize(values = nil)
      @values = (values || DEFAULTS).dup
    end
  end
end
