require_relative '../test_helper'
require File.join(ZlnTestEnv::LIB_DIR, 'ZLN_Tarnplan_20_2010')
require File.join(ZlnTestEnv::LIB_DIR, 'zln_test_ui')

# The inspection calls of zln_test_ui on an HTML edit control: its text, links and markup as a person
# types into it.
class HtmlControlsTest < Minitest::Test
  def setup
    ZlnTestUi.reset
    @edit = ZlnTestUi.make_html_edit("<h1>Support</h1><p>Dear <a href=\"help.html\">help desk</a>,</p>")
  end

  def test_text_links_and_markup_follow_the_typing
    assert_equal "Support\r\nDear help desk,", ZlnTestUi.html_text(@edit)
    assert_equal [['help desk', 'help.html']], ZlnTestUi.html_links(@edit)
    ZlnTestUi.queue_click(@edit)
    ZlnTestUi.queue_typing("\nIt works.")
    ZlnTestUi.perform_actions
    assert_equal '<html><body><h1>Support</h1><p>Dear <a href="help.html">help desk</a>,</p><p>It works.</p></body></html>',
                 ZlnTestUi.html_markup(@edit)
    assert_equal [], ZlnTestUi.html_navigations(@edit)
  end
end
