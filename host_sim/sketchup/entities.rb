module Sketchup
  # Colours as SketchUp keeps them: to_i holds red in the low byte.
  class Color
    attr_accessor :red, :green, :blue, :alpha

    def initialize(red = 0, green = 0, blue = 0, alpha = 255)
      red, green, blue = red if red.is_a?(Array)
      @red = red
      @green = green
      @blue = blue
      @alpha = alpha
    end

    def to_i
      @red | (@green << 8) | (@blue << 16)
    end

    def to_a
      [@red, @green, @blue, @alpha]
    end

    def ==(other)
      other.is_a?(Color) && to_a == other.to_a
    end
  end

  class Entity
    include AttributeHolder

    @@next_id = 0
    attr_reader :entityID

    def initialize
      @entityID = (@@next_id += 1)
    end

    def valid?
      true
    end

    def typename
      self.class.name.split('::').last
    end
  end

  class Drawingelement < Entity
    attr_accessor :material, :layer
  end

  class Face < Drawingelement
    attr_reader :vertices_points

    def initialize(points)
      super()
      @vertices_points = points.map { |p| Geom::Point3d.new(p) }
    end

    def normal
      a, b, c = @vertices_points
      ((b - a) * (c - a)).normalize
    end
  end

  class Edge < Drawingelement
    attr_reader :start_point, :end_point

    def initialize(start_point, end_point)
      super()
      @start_point = Geom::Point3d.new(start_point)
      @end_point = Geom::Point3d.new(end_point)
    end

    def length
      (@end_point - @start_point).length
    end
  end

  class ComponentInstance < Drawingelement
    attr_accessor :name
    attr_reader :definition

    def initialize(definition, name = '')
      super()
      @definition = definition
      @name = name
    end
  end

  class Group < Drawingelement
    attr_accessor :name
    attr_reader :entities

    def initialize(name = '')
      super()
      @name = name
      @entities = Entities.new
    end
  end

  # A material's image: its file and its size in model inches.
  class Texture < Entity
    attr_accessor :filename, :width, :height, :average_color

    def initialize(filename, width, height, average_color = Color.new(255, 255, 255))
      super()
      @filename = filename
      @width = width
      @height = height
      @average_color = average_color
    end
  end

  # A member of a collection found by name: a new name is told to the collection, which keeps its index.
  module NamedItem
    attr_reader :name
    attr_writer :collection

    def name=(value)
      old = @name
      @name = value
      @collection&.renamed(old, value)
    end
  end

  class Material < Entity
    include NamedItem

    # SketchUp's material types: solid, textured, colourised texture.
    MATERIAL_SOLID = 0
    MATERIAL_TEXTURED = 1
    MATERIAL_COLORIZED_TEXTURED = 2

    attr_accessor :color, :alpha, :texture, :materialType
    attr_writer :use_alpha

    def initialize(name, color = Color.new(255, 255, 255), alpha = 1.0)
      super()
      @name = name
      @color = color
      @alpha = alpha
      @texture = nil
      @materialType = MATERIAL_SOLID
      @use_alpha = false
    end

    def display_name
      @name
    end

    def use_alpha?
      @use_alpha
    end
  end

  class ComponentDefinition < Entity
    include NamedItem

    attr_accessor :description
    attr_writer :hidden
    attr_reader :entities

    def initialize(name, description = '')
      super()
      @name = name
      @description = description
      @hidden = false
      @entities = Entities.new
    end

    def hidden?
      @hidden
    end
  end

  # An ordered list of entities or of the model's named objects.
  module ItemList
    include Enumerable

    def [](index)
      @items[index]
    end

    def at(index)
      self[index]
    end

    def each(&block)
      @items.each(&block)
    end

    def length
      @items.length
    end
    alias size length
    alias count length
  end

  # A collection found by name or index, as the model's definitions and materials are. Names are looked
  # up in an index (the first item of each name), as SketchUp does, not by walking the items.
  class NamedCollection < Entity
    include ItemList

    def initialize(kind)
      super()
      @kind = kind
      @items = []
      @by_name = {}
    end

    def [](key)
      key.is_a?(Integer) ? super : @by_name[key.to_s]
    end

    def add(name)
      self[name] || begin
        item = @kind.new(name.to_s)
        item.collection = self
        @items << item
        @by_name[item.name] = item
      end
    end

    # Takes the item out of the collection, as SketchUp's remove does; true when it was there.
    def remove(item)
      return false unless @items.delete(item)

      item.collection = nil
      renamed(item.name, item.name)
      true
    end

    # An item changed its name: the first item of each of the two names is found again.
    def renamed(old_name, new_name)
      [old_name.to_s, new_name.to_s].uniq.each do |name|
        first = @items.find { |item| item.name.to_s == name }
        first ? @by_name[name] = first : @by_name.delete(name)
      end
    end
  end

  class DefinitionList < NamedCollection
    def initialize
      super(ComponentDefinition)
    end
  end

  class Materials < NamedCollection
    # The material SketchUp's paint tool holds; nil until one is chosen.
    attr_accessor :current

    def initialize
      super(Material)
    end
  end

  # A scene of the model, as SketchUp calls its saved views.
  class Page < Entity
    attr_accessor :name

    def initialize(name)
      super()
      @name = name
    end
  end

  # The model's scenes in their order; names need not differ here.
  class Pages < Entity
    include ItemList

    def initialize
      super()
      @items = []
    end

    def add(name)
      (@items << Page.new(name.to_s)).last
    end
  end

  class Entities
    include ItemList

    def initialize
      @items = []
    end

    def <<(entity)
      @items << entity
      entity
    end
  end
end
