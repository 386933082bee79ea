# The sample run: loads the library into the simulated host the way the extension's scripts do.
build_dir = ARGV.fetch(0)
$LOAD_PATH.unshift(__dir__)
require 'sketchup'
require File.join(build_dir, 'lib', 'ZLN_Tarnplan_20_2010')

klass = ZLN_Tarnplan
puts "class: #{klass.name}"
puts "methods: #{klass.public_instance_methods(false).size}"
