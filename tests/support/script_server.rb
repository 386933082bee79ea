#!/usr/bin/env ruby
# A local stand-in for the maker's web server, started by tests as a child:
#   ruby script_server.rb --dir <test folder> [--tls] [--key <request code key>]
# It binds 127.0.0.1 on a free port, writes {"port":..,"ca_file":..} to <dir>/server.json, logs every request
# as a JSON line in <dir>/requests.jsonl and serves:
#   /php/<script>       the text in <dir>/replies/<script>, else "MSG;ok\n"; send_single_email.php answers
#                       "ERR;bad request code\n" when valcode is not the code of to_email followed by subject
#   /status/<n>         that status          /empty           200 with no body
#   /big/<bytes>        that many bytes      /stall           never answers
#   /redirect/<path>    302 to /<path>       /files/<name>    tests/fixtures/net/<name>
#   /3dw/getpubliccontent?fn=<name>          tests/fixtures/net/<name>, as the model warehouse serves one
#   /endless            a body that never ends (64 KiB chunks until the client goes, 30 s at most)
#   /claims/<bytes>     announces that Content-Length, sends 1 KiB, then waits (30 s at most)
#   /drip               one byte every 50 ms, 30 s at most
#   /trickle/<bytes>    that many bytes without a length, in ten pieces 20 ms apart
# /files/<name> carries Last-Modified from the fixture's modification time; HEAD is answered for every path.
# It stops when its standard input closes, and after 120 s in any case.
require 'json'
require 'openssl'
require 'optparse'
require 'time'
require 'uri'
require 'webrick'
require 'webrick/https'

options = { tls: false, key: 'Tk4Pz8Qm' }
OptionParser.new do |o|
  o.on('--dir DIR') { |v| options[:dir] = v }
  o.on('--tls') { options[:tls] = true }
  o.on('--key KEY') { |v| options[:key] = v }
end.parse!
abort 'script_server: --dir is required' unless options[:dir]
DIR = options[:dir]
KEY = options[:key]
FILES = File.expand_path('../fixtures/net', __dir__)
LIFETIME = 120
$stopping = false

# Long script URLs are part of what is tested: allow request lines well past WEBrick's 2083 bytes.
WEBrick::HTTPRequest.send(:remove_const, :MAX_URI_LENGTH)
WEBrick::HTTPRequest.const_set(:MAX_URI_LENGTH, 65_536)

def make_certificates(dir)
  ca_key = OpenSSL::PKey::RSA.new(2048)
  ca = OpenSSL::X509::Certificate.new
  ca.version = 2
  ca.serial = 1
  ca.subject = ca.issuer = OpenSSL::X509::Name.parse('/CN=zln test CA')
  ca.public_key = ca_key.public_key
  ca.not_before = Time.now - 60
  ca.not_after = Time.now + 3600
  ext = OpenSSL::X509::ExtensionFactory.new(ca, ca)
  ca.add_extension(ext.create_extension('basicConstraints', 'CA:TRUE', true))
  ca.add_extension(ext.create_extension('keyUsage', 'keyCertSign,cRLSign', true))
  ca.add_extension(ext.create_extension('subjectKeyIdentifier', 'hash'))
  ca.sign(ca_key, OpenSSL::Digest.new('SHA256'))

  key = OpenSSL::PKey::RSA.new(2048)
  cert = OpenSSL::X509::Certificate.new
  cert.version = 2
  cert.serial = 2
  cert.subject = OpenSSL::X509::Name.parse('/CN=127.0.0.1')
  cert.issuer = ca.subject
  cert.public_key = key.public_key
  cert.not_before = ca.not_before
  cert.not_after = ca.not_after
  ext = OpenSSL::X509::ExtensionFactory.new(cert, ca)
  cert.add_extension(ext.create_extension('subjectAltName', 'IP:127.0.0.1,DNS:localhost'))
  cert.add_extension(ext.create_extension('extendedKeyUsage', 'serverAuth'))
  cert.sign(ca_key, OpenSSL::Digest.new('SHA256'))

  ca_file = File.join(dir, 'ca.pem')
  File.write(ca_file, ca.to_pem)
  [cert, key, ca_file]
end

def request_code(text)
  text.bytes.each_with_index.map { |b, i| format('%02X', b ^ KEY.bytes[i % KEY.bytesize]) }.join
end

# Option values decoded as a PHP script reads them ('+' is a blank there).
def decoded_options(query)
  return {} if query.nil? || query.empty?
  URI.decode_www_form(query).each_with_object({}) { |(k, v), h| h[k] = v }
rescue ArgumentError
  { '(undecodable)' => query }
end

def log_request(req)
  entry = { method: req.request_method, path: req.path, query: req.query_string.to_s,
            options: decoded_options(req.query_string), version: req.http_version.to_s,
            headers: req.header.transform_values { |v| v.join(', ') }, body: req.body.to_s.dup.force_encoding('UTF-8').scrub('?') }
  File.open(File.join(DIR, 'requests.jsonl'), 'a') { |f| f.puts(JSON.generate(entry)) }
end

def php_reply(script, options)
  if script == 'send_single_email.php'
    expected = request_code("#{options['to_email']}#{options['subject']}")
    return "ERR;bad request code\n" unless options['valcode'] == expected
  end
  path = File.join(DIR, 'replies', script)
  File.exist?(path) ? File.binread(path) : "MSG;ok\n"
end

STREAM_LIMIT = 30

# A body written piece by piece while the client reads, each piece after a pause, until the client
# goes, the server stops or STREAM_LIMIT seconds have passed.
def bounded_stream(pause, &piece)
  proc do |out|
    deadline = Time.now + STREAM_LIMIT
    until $stopping || Time.now > deadline
      text = piece.call
      out.write(text) unless text.empty?
      sleep pause if pause.positive?
    end
  rescue IOError, SystemCallError
    nil # the client went away
  end
end

def serve(req, res)
  log_request(req)
  case req.path
  when %r{\A/php/([^/]+)\z}
    res.body = php_reply(Regexp.last_match(1), decoded_options(req.query_string))
  when %r{\A/status/(\d+)\z}
    res.status = Regexp.last_match(1).to_i
    res.body = "status #{res.status}\n"
  when '/empty'
    res.body = ''
  when %r{\A/big/(\d+)\z}
    res.body = 'x' * Regexp.last_match(1).to_i
  when '/stall'
    deadline = Time.now + LIFETIME
    sleep 0.05 until $stopping || Time.now > deadline
    res.body = ''
  when '/endless'
    res.chunked = true
    res.body = bounded_stream(0) { 'x' * 65_536 }
  when %r{\A/claims/(\d+)\z}
    res['Content-Length'] = Regexp.last_match(1)
    sent = false
    res.body = bounded_stream(0.05) { sent ? '' : (sent = true) && 'x' * 1024 }
  when '/drip'
    res.chunked = true
    res.body = bounded_stream(0.05) { 'x' }
  when %r{\A/trickle/(\d+)\z}
    total = Regexp.last_match(1).to_i
    pieces = Array.new(10) { |i| total * (i + 1) / 10 - total * i / 10 }
    res.chunked = true
    res.body = proc do |out|
      pieces.each do |n|
        break if $stopping
        out.write('x' * n) if n.positive?
        sleep 0.02
      end
    rescue IOError, SystemCallError
      nil
    end
  when %r{\A/redirect/(.+)\z}
    res.set_redirect(WEBrick::HTTPStatus::Found, "/#{Regexp.last_match(1)}")
  when '/3dw/getpubliccontent'
    name = req.query['fn'].to_s
    path = File.join(FILES, name)
    raise WEBrick::HTTPStatus::NotFound unless name.match?(/\A[A-Za-z0-9._-]+\z/) && File.file?(path)
    res.body = File.binread(path)
  when %r{\A/files/([A-Za-z0-9._-]+)\z}
    path = File.join(FILES, Regexp.last_match(1))
    raise WEBrick::HTTPStatus::NotFound unless File.file?(path)
    res['Last-Modified'] = File.mtime(path).httpdate
    res.body = File.binread(path)
  else
    raise WEBrick::HTTPStatus::NotFound
  end
  res['Content-Type'] ||= 'text/plain'
end

config = { BindAddress: '127.0.0.1', Port: 0, Logger: WEBrick::Log.new(File::NULL), AccessLog: [] }
ca_file = nil
if options[:tls]
  cert, key, ca_file = make_certificates(DIR)
  config.merge!(SSLEnable: true, SSLCertificate: cert, SSLPrivateKey: key)
end
server = WEBrick::HTTPServer.new(config)
server.mount_proc('/') { |req, res| serve(req, res) }
port = server.listeners.first.addr[1]
File.write(File.join(DIR, 'server.json.tmp'), JSON.generate(port: port, ca_file: ca_file))
File.rename(File.join(DIR, 'server.json.tmp'), File.join(DIR, 'server.json'))

runner = Thread.new { server.start }
watcher = Thread.new { $stdin.read rescue nil }
watcher.join(LIFETIME)
$stopping = true
server.shutdown
runner.join(5)
exit!(0)
