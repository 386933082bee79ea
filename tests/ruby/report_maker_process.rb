# One process of the concurrent report tests: a simulated SketchUp that makes reports of its own tag
# ("A", "B") into the output folder, sharing every ZLN_ folder with the other process.
#   ruby report_maker_process.rb TAG ROWS REPORTS OUT_FOLDER LAUNCH
# With ZLN_STEP_GATE set it stops before the report begins and before it hands its table over, as the
# library and the converter stop at their own steps.
$LOAD_PATH.unshift(File.join(ENV.fetch('ZLN_SOURCE_DIR'), 'host_sim'))
require 'sketchup'
require File.join(ENV.fetch('ZLN_BUILD_DIR'), 'lib', 'ZLN_Tarnplan_20_2010')
require_relative 'report_definitions'

tag, row_count, reports, out, launch = ARGV
row_count = row_count.to_i

def pass_gate(step)
  folder = ENV['ZLN_STEP_GATE']
  return unless folder

  File.write(File.join(folder, "#{step}.reached.part"), "#{Process.pid}\n")
  File.rename(File.join(folder, "#{step}.reached.part"), File.join(folder, "#{step}.reached"))
  go = File.join(folder, "#{step}.go")
  sleep 0.005 until File.exist?(go)
  File.delete(File.join(folder, "#{step}.reached"), go)
end

STDERR.reopen(File.join(out, "#{tag}_trace.txt"), 'w')
STDOUT.reopen(STDERR)
dll = ExtensionScripts.library
dll.dll_call_init('', '', 'Tarnplan', 2, '23.1.340')
HostSim.load_model('garden_shed')
ReportDefinitions.define(Sketchup.active_model, dll)
rows = (1..row_count).map { |i| ["#{tag}-row-#{i}", format('%d.00', i)] }
ExtensionScripts.define_singleton_method(:report_rows) { |_model, _columns| rows }
ExtensionScripts.before_handover = -> { pass_gate('hand-over') }
{
  'tplan_report_title' => "Report #{tag}", 'tplan_report_heading' => "Heading #{tag}",
  'tplan_report_intro' => "Intro of #{tag}", 'tplan_report_caption' => "Caption #{tag}",
  'tplan_report_body' => "Body of #{tag}", 'tplan_report_trailer' => "Trailer #{tag}",
  'tplan_report_output_folder' => out, 'tplan_page_size' => 'Letter', 'tplan_project_name' => "Project #{tag}"
}.each { |key, value| dll.dll_call_set_global_String(key, value) }
(0..8).each do |n|
  dll.dll_call_set_global_String("tplan_font_#{n}_face", 'Arial')
  dll.dll_call_set_global_int("itplan_font_#{n}_height", 11)
  dll.dll_call_set_global_String("s3dpdf_font_face_#{n}", 'Arial')
  dll.dll_call_set_global_int("i3dpdf_font_size_#{n}", 11)
end
dll.dll_call_set_global_int('izlreports_page_image_type', 1)
dll.dll_call_set_global_double('rtplan_skp_image_ht', 1.0)
dll.dll_call_set_global_bool('bzlreports_include_report', true)
dll.dll_call_set_global_bool('btplan_fit_tables_to_width', true)
dll.dll_call_set_global_bool('btplan_launch_report', launch == 'launch')

reports.to_i.times do |n|
  dll.dll_call_set_global_String('tplan_report_file_name', "#{tag}_#{n}")
  pass_gate('begin')
  answer = tplan_create_report([['$name', 'Part', 'Text', -1, 0, 'n', 'left'],
                                ['zln_price', 'Price', 'Currency', 2, 0, 'n', 'Right']])
  warn "create_report answered: #{answer.inspect}"
end
