// The browser's side of glider's audio layer (web/*.cpp): one AudioContext, the buffers the
// browser decoded and the voices that play them. A voice is a buffer source feeding the master
// gain (0 on a muted page, so the music still plays and its clock still runs) and, through a
// channel splitter, one analyser per side for the level.
//
// Positions come from the context's clock: a voice starts at a known context time, so the frame
// heard now is its start frame plus the time heard since. Frames are counted at 44100 Hz
// whatever rate the context runs at.
mergeInto(LibraryManager.library, {
  $AUDWEB: {
    ctx: null,
    master: null,
    onEvent: 0,
    // Bumped whenever the buffers are forgotten, so that a decode of an earlier opening that
    // ends late is dropped.
    generation: 0,
    buffers: null, // id -> {audio: AudioBuffer or null while decoding}
    voices: null, // id -> voice
    scratch: null,
    RATE: 44100,
    BLOCK: 1024, // the frames the native layer mixes at a time: the level's block

    event: function(kind, id, value) {
      {{{ makeDynCall('viid', 'AUDWEB.onEvent') }}}(kind, id, value);
    },

    // The context time being heard now. getOutputTimestamp gives the time that reached the
    // output at some recent moment; carried forward on the page's clock it is exact to well
    // under a render quantum, where currentTime moves a whole device buffer at a time and runs
    // the output latency ahead of what is heard. Never past currentTime: nothing later exists.
    heardTime: function() {
      var ctx = AUDWEB.ctx;
      var rendered = ctx.currentTime;
      if (!ctx.getOutputTimestamp) return rendered;
      var stamp = ctx.getOutputTimestamp();
      // Zero before the output has played anything.
      if (!(stamp.contextTime > 0) || !(stamp.performanceTime > 0)) return rendered;
      var t = stamp.contextTime;
      if (ctx.state === 'running') t += (performance.now() - stamp.performanceTime) / 1000;
      return Math.min(t, rendered);
    },

    // The frame of the voice's buffer heard now: never before its start frame (the start is
    // still on its way to the output), never past the buffer's end, and never behind an earlier
    // answer (each new output timestamp corrects the estimate a little either way).
    position: function(voice) {
      var since = AUDWEB.heardTime() - voice.when;
      var frame = voice.from + Math.max(0, since) * AUDWEB.RATE;
      // A hair over, so that a whole frame computed through seconds is not floored below itself.
      frame = Math.min(Math.floor(frame + 1e-6), voice.end);
      if (frame > voice.last) voice.last = frame;
      return voice.last;
    },

    dropVoice: function(id) {
      var voice = AUDWEB.voices.get(id);
      if (!voice) return null;
      AUDWEB.voices.delete(id);
      voice.source.onended = null; // stopping it here is no end of the music
      try {
        voice.source.stop();
      } catch (e) {
        // Already stopped: nothing to do.
      }
      voice.source.disconnect();
      voice.splitter.disconnect();
      return voice;
    },

    peak: function(analyser) {
      var data = AUDWEB.scratch;
      analyser.getFloatTimeDomainData(data);
      var peak = 0;
      for (var i = 0; i < data.length; ++i) {
        var v = Math.abs(data[i]);
        if (v > peak) peak = v;
      }
      return Math.min(32768, Math.round(peak * 32768));
    },
  },

  aud_js_open__deps: ['$AUDWEB', 'aud_js_resume'],
  aud_js_open: function(onEvent) {
    var Context = typeof AudioContext !== 'undefined' ? AudioContext
                : typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null;
    if (!Context) return 3; // AUD_ERROR_DRIVER: no Web Audio in this browser
    if (!AUDWEB.ctx || AUDWEB.ctx.state === 'closed') {
      var ctx = null;
      try {
        ctx = new Context({sampleRate: AUDWEB.RATE, latencyHint: 'interactive'});
      } catch (e) {
        // A browser that refuses the rate plays at its own; positions stay in 44100 Hz frames.
        try {
          ctx = new Context();
        } catch (e2) {
          err('glider: error: no audio output: ' + (e2 && e2.message ? e2.message : e2));
          return 23; // AUD_ERROR_DEVICE
        }
      }
      AUDWEB.ctx = ctx;
      AUDWEB.master = ctx.createGain();
      AUDWEB.master.connect(ctx.destination);
      Module['gliderAudioContext'] = ctx;
    }
    AUDWEB.master.gain.value = Module['gliderMute'] ? 0 : 1;
    AUDWEB.onEvent = onEvent;
    AUDWEB.buffers = new Map();
    AUDWEB.voices = new Map();
    AUDWEB.scratch = new Float32Array(AUDWEB.BLOCK);
    AUDWEB.generation++;
    _aud_js_resume();
    return 0;
  },

  aud_js_close__deps: ['$AUDWEB'],
  aud_js_close: function() {
    if (!AUDWEB.ctx) return;
    Array.from(AUDWEB.voices.keys()).forEach(AUDWEB.dropVoice);
    AUDWEB.buffers.clear();
    AUDWEB.generation++;
    // Kept for the next opening, asleep: a context made outside a click would never run.
    if (AUDWEB.ctx.state === 'running') AUDWEB.ctx.suspend().catch(function() {});
  },

  aud_js_resume__deps: ['$AUDWEB'],
  aud_js_resume: function() {
    var ctx = AUDWEB.ctx;
    if (!ctx || ctx.state === 'running' || ctx.state === 'closed') return;
    // Refused until the user has acted on the page; the clock then waits, frozen.
    var woken = ctx.resume();
    if (woken && woken.catch) woken.catch(function() {});
  },

  aud_js_decode__deps: ['$AUDWEB'],
  aud_js_decode: function(id, data, size, what) {
    id >>>= 0;
    // A copy: the decoder takes the array over, and the program frees its bytes on return.
    var bytes = HEAPU8.slice(data, data + (size >>> 0));
    var name = UTF8ToString(what);
    var generation = AUDWEB.generation;
    var entry = {audio: null};
    AUDWEB.buffers.set(id, entry);
    var settled = false;
    var current = function() {
      if (settled) return false;
      settled = true;
      return generation === AUDWEB.generation && AUDWEB.buffers.get(id) === entry;
    };
    var decoded = function(audio) {
      if (!current()) return;
      entry.audio = audio;
      AUDWEB.event(1, id, Math.floor(audio.length * AUDWEB.RATE / audio.sampleRate));
    };
    var failed = function(e) {
      if (!current()) return;
      AUDWEB.buffers.delete(id);
      var why = e && e.message ? e.message : 'the browser cannot decode it';
      err('glider: error: ' + name + ' cannot be decoded: ' + why);
      AUDWEB.event(2, id, 0);
    };
    try {
      // Older browsers only call back; newer ones also return a promise, whose refusal is
      // already handled by the callback.
      var promise = AUDWEB.ctx.decodeAudioData(bytes.buffer, decoded, failed);
      if (promise && promise.catch) promise.catch(function() {});
    } catch (e) {
      // Never back into the program from inside its own call.
      Promise.resolve().then(function() { failed(e); });
    }
  },

  aud_js_release__deps: ['$AUDWEB'],
  aud_js_release: function(id) {
    if (AUDWEB.buffers) AUDWEB.buffers.delete(id >>> 0);
  },

  aud_js_voice_start__deps: ['$AUDWEB'],
  aud_js_voice_start: function(id, buffer, frame) {
    id >>>= 0;
    var entry = AUDWEB.buffers.get(buffer >>> 0);
    if (!entry || !entry.audio) return 0;
    AUDWEB.dropVoice(id);
    var ctx = AUDWEB.ctx;
    var audio = entry.audio;
    var source = ctx.createBufferSource();
    source.buffer = audio;
    source.connect(AUDWEB.master);
    var splitter = ctx.createChannelSplitter(2);
    var left = ctx.createAnalyser();
    var right = ctx.createAnalyser();
    left.fftSize = right.fftSize = AUDWEB.BLOCK;
    source.connect(splitter);
    splitter.connect(left, 0);
    // A mono buffer is heard on both sides, as the native layer converts it.
    splitter.connect(right, audio.numberOfChannels > 1 ? 1 : 0);
    // Started a little ahead: a start the render thread learns of after its time would begin
    // late while the clock counted from the time asked. One device buffer and two quanta cover
    // the wait for the next render.
    var lead = Math.max(ctx.baseLatency || 0, 128 / ctx.sampleRate) + 256 / ctx.sampleRate;
    var voice = {
      source: source, splitter: splitter, left: left, right: right,
      when: ctx.currentTime + lead,
      from: frame,
      last: frame,
      end: Math.floor(audio.length * AUDWEB.RATE / audio.sampleRate),
    };
    source.onended = function() {
      if (AUDWEB.voices.get(id) !== voice) return;
      AUDWEB.dropVoice(id);
      AUDWEB.event(3, id, voice.end);
    };
    AUDWEB.voices.set(id, voice);
    source.start(voice.when, frame / AUDWEB.RATE);
    return 1;
  },

  aud_js_voice_stop__deps: ['$AUDWEB'],
  aud_js_voice_stop: function(id) {
    var voice = AUDWEB.voices.get(id >>> 0);
    if (!voice) return -1;
    var reached = AUDWEB.position(voice);
    AUDWEB.dropVoice(id >>> 0);
    return reached;
  },

  aud_js_voice_position__deps: ['$AUDWEB'],
  aud_js_voice_position: function(id) {
    var voice = AUDWEB.voices.get(id >>> 0);
    return voice ? AUDWEB.position(voice) : -1;
  },

  aud_js_voice_level__deps: ['$AUDWEB'],
  aud_js_voice_level: function(id) {
    var voice = AUDWEB.voices.get(id >>> 0);
    if (!voice) return 0;
    return (AUDWEB.peak(voice.left) | (AUDWEB.peak(voice.right) << 16)) >>> 0;
  },
});
