# A simulated SketchUp host: only what the library calls, behaving as SketchUp documents it.
# Loaded before the library, as SketchUp's own Ruby API is.

module Sketchup
  VERSION_TEXT = '20.0.363'

  def self.version
    VERSION_TEXT
  end

  def self.version_number
    VERSION_TEXT.split('.').first.to_i * 100_000_000
  end

  # Attribute dictionaries as SketchUp keeps them on models and entities.
  class AttributeDictionary
    include Enumerable
    attr_reader :name

    def initialize(name)
      @name = name
      @values = {}
    end

    def [](key)
      @values[key.to_s]
    end

    def []=(key, value)
      @values[key.to_s] = value
    end

    def keys
      @values.keys
    end

    def values
      @values.values
    end

    def length
      @values.length
    end
    alias size length

    def delete_key(key)
      @values.delete(key.to_s)
    end

    def each(&block)
      @values.each(&block)
    end
    alias each_pair each
  end

  class AttributeDictionaries
    include Enumerable

    def initialize
      @dictionaries = {}
    end

    def [](name)
      @dictionaries[name.to_s]
    end

    def each(&block)
      @dictionaries.values.each(&block)
    end

    def delete(name)
      @dictionaries.delete(name.is_a?(AttributeDictionary) ? name.name : name.to_s)
    end

    def length
      @dictionaries.length
    end
    alias size length

    def fetch_or_create(name)
      @dictionaries[name.to_s] ||= AttributeDictionary.new(name.to_s)
    end
  end

  # What models and entities share: attributes by dictionary and key.
  module AttributeHolder
    def attribute_dictionaries
      @attribute_dictionaries ||= AttributeDictionaries.new
    end

    def attribute_dictionary(name, create = false)
      return attribute_dictionaries.fetch_or_create(name) if create

      attribute_dictionaries[name]
    end

    def get_attribute(dictionary, key, default = nil)
      dict = attribute_dictionaries[dictionary]
      return default if dict.nil?

      value = dict[key]
      value.nil? ? default : value
    end

    def set_attribute(dictionary, key, value)
      attribute_dictionaries.fetch_or_create(dictionary)[key] = value
    end

    def delete_attribute(dictionary, key = nil)
      if key.nil?
        !attribute_dictionaries.delete(dictionary).nil?
      else
        dict = attribute_dictionaries[dictionary]
        dict.nil? ? false : !dict.delete_key(key).nil?
      end
    end
  end

  class Entity
    include AttributeHolder
  end

  class Model
    include AttributeHolder
    attr_accessor :path, :title

    def initialize(path = '')
      @path = path
      @title = path.empty? ? '' : File.basename(path, '.skp')
      @operations = []
    end

    def start_operation(name, *_flags)
      @operations << name
      true
    end

    def commit_operation
      true
    end

    def abort_operation
      true
    end

    attr_reader :operations
  end

  # A colour as SketchUp keeps it: to_i holds red in the low byte.
  class Color
    attr_accessor :red, :green, :blue, :alpha

    def initialize(red = 0, green = 0, blue = 0, alpha = 255)
      @red = red
      @green = green
      @blue = blue
      @alpha = alpha
    end

    def to_i
      @red | (@green << 8) | (@blue << 16)
    end
  end

  @active_model = Model.new

  def self.active_model
    @active_model
  end

  def self.active_model=(model)
    @active_model = model
  end
end

require_relative 'extension_scripts'
