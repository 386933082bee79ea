module Sketchup
  # Values kept by text key, as attribute dictionaries and rendering options keep them.
  module KeyedValues
    include Enumerable

    def [](key)
      @values[key.to_s]
    end

    def []=(key, value)
      @values[key.to_s] = value
    end

    def keys
      @values.keys
    end

    def each(&block)
      @values.each(&block)
    end
    alias each_pair each
  end

  # Attribute dictionaries as SketchUp keeps them on models and entities.
  class AttributeDictionary
    include KeyedValues
    attr_reader :name

    def initialize(name)
      @name = name
      @values = {}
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
end
