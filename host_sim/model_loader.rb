# Sample models are JSON files under host_sim/models. A file holds the model's title and path, its
# attribute dictionaries, camera, rendering options, materials, component definitions and entities:
#
#   { "title": "...", "path": "C:\\Models\\x.skp",
#     "attributes": { "dictionary": { "key": value } },
#     "camera": { "eye": [x, y, z], "target": [x, y, z], "up": [x, y, z], "fov": 35, "perspective": true,
#                 "height": 100 },
#     "rendering_options": { "FaceFrontColor": [r, g, b], "EdgeColorMode": 1 },
#     "pages": [ "scene name", ... ],
#     "materials": [ { "name": "...", "color": [r, g, b], "alpha": 1.0, "type": 1, "use_alpha": false,
#                      "texture": { "filename": "x.png", "width": 300, "height": 200,
#                                   "average_color": [r, g, b] },
#                      "attributes": {} } ],
#     "definitions": [ { "name": "...", "description": "...", "hidden": false, "attributes": {}, "entities": [] } ],
#     "entities": [ { "type": "face", "points": [[x, y, z], ...], "material": "...", "attributes": {} },
#                   { "type": "edge", "start": [x, y, z], "end": [x, y, z] },
#                   { "type": "instance", "definition": "...", "name": "...", "attributes": {} },
#                   { "type": "group", "name": "...", "entities": [] } ] }
#
# Three numbers in an array are points; a colour option or material colour is [r, g, b]. A material's
# "type" is its materialType (0 solid, 1 textured, 2 colourised); a texture's relative file name is
# found under host_sim/models.
require 'json'

module HostSim
  MODELS_DIR = File.join(__dir__, 'models')

  class << self
    # Loads host_sim/models/NAME.json (or a path) and makes it SketchUp's active model.
    def load_model(name_or_path)
      path = File.exist?(name_or_path) ? name_or_path : File.join(MODELS_DIR, "#{name_or_path}.json")
      Sketchup.active_model = model_from_json(JSON.parse(File.read(path)))
    end

    # No model open: Sketchup.active_model answers nil.
    def close_model
      Sketchup.active_model = nil
    end

    def model_from_json(data)
      model = Sketchup::Model.new(data.fetch('path', ''))
      model.title = data['title'] if data.key?('title')
      add_attributes(model, data['attributes'])
      load_camera(model.active_view.camera, data['camera']) if data['camera']
      if data.key?('rendering_options')
        options = data['rendering_options'].to_h { |key, value| [key, option_value(key, value)] }
        model.rendering_options = Sketchup::RenderingOptions.new(options)
      end
      (data['pages'] || []).each { |name| model.pages.add(name) }
      (data['materials'] || []).each { |m| load_material(model, m) }
      (data['definitions'] || []).each do |d|
        definition = model.definitions.add(d.fetch('name'))
        definition.description = d.fetch('description', '')
        definition.hidden = d.fetch('hidden', false)
        add_attributes(definition, d['attributes'])
      end
      (data['definitions'] || []).each do |d|
        load_entities(model, model.definitions[d.fetch('name')].entities, d['entities'])
      end
      load_entities(model, model.entities, data['entities'])
      model
    end

    private

    def add_attributes(holder, dictionaries)
      (dictionaries || {}).each do |dictionary, values|
        values.each { |key, value| holder.set_attribute(dictionary, key, value) }
      end
    end

    def load_camera(camera, data)
      camera.set(data.fetch('eye', camera.eye.to_a), data.fetch('target', camera.target.to_a),
                 data.fetch('up', camera.up.to_a))
      camera.fov = data['fov'].to_f if data.key?('fov')
      camera.height = data['height'].to_f if data.key?('height')
      camera.perspective = data['perspective'] if data.key?('perspective')
    end

    def option_value(key, value)
      key.end_with?('Color') && value.is_a?(Array) ? Sketchup::Color.new(value) : value
    end

    def load_material(model, data)
      material = model.materials.add(data.fetch('name'))
      material.color = Sketchup::Color.new(data['color']) if data['color']
      material.alpha = data['alpha'].to_f if data.key?('alpha')
      material.materialType = data['type'].to_i if data.key?('type')
      material.use_alpha = data['use_alpha'] if data.key?('use_alpha')
      material.texture = load_texture(data['texture']) if data['texture']
      add_attributes(material, data['attributes'])
    end

    def load_texture(data)
      file = File.expand_path(data.fetch('filename'), MODELS_DIR)
      colour = Sketchup::Color.new(data['average_color'] || [255, 255, 255])
      Sketchup::Texture.new(file, data.fetch('width').to_f, data.fetch('height').to_f, colour)
    end

    def load_entities(model, entities, list)
      (list || []).each do |data|
        entity = make_entity(model, data)
        entity.material = model.materials[data['material']] if data['material']
        entity.layer = data['layer'] if data['layer']
        add_attributes(entity, data['attributes'])
        entities << entity
      end
    end

    def make_entity(model, data)
      case data.fetch('type')
      when 'face' then Sketchup::Face.new(data.fetch('points'))
      when 'edge' then Sketchup::Edge.new(data.fetch('start'), data.fetch('end'))
      when 'instance'
        definition = model.definitions[data.fetch('definition')] or raise ArgumentError, "no definition #{data['definition']}"
        Sketchup::ComponentInstance.new(definition, data.fetch('name', ''))
      when 'group'
        group = Sketchup::Group.new(data.fetch('name', ''))
        load_entities(model, group.entities, data['entities'])
        group
      else raise ArgumentError, "unknown entity type #{data['type']}"
      end
    end
  end
end
