// The module's calls into the page: every one forwards to Module.page, the object the page's
// script passes in when it starts the module (see site/zolt2-page.js).
mergeInto(LibraryManager.library, {
  zolt_page_now_ms: function () { return Module.page.now(); },
  zolt_page_wait__sig: 'iid',
  zolt_page_wait: function (deadline_ms, want_frame) {
    return Asyncify.handleAsync(function () { return Module.page.wait(deadline_ms, want_frame !== 0); });
  },
  zolt_page_take_key: function () { return Module.page.takeKey(); },
  zolt_page_frame_count: function () { return Module.page.frameCount(); },
  zolt_page_show: function (rgba, x, y, w, h) { Module.page.show(HEAPU8, rgba, x, y, w, h); },
  zolt_page_speaker: function (time_ms, frequency_hz) { Module.page.speaker(time_ms, frequency_hz); },
  zolt_page_clear_text: function () { Module.page.clearText(); },
  zolt_page_write_text: function (text, size) { Module.page.writeText(UTF8ToString(text, size)); },
  zolt_page_exit: function (status) { Module.page.exit(status); },
  zolt_page_read_pads: function (out) { Module.page.readPads(HEAP32, out >> 2); },
  zolt_page_record: function (text, size) { Module.page.record(HEAPU8.slice(text, text + size)); },
  zolt_page_replay_size: function () { return Module.page.replayBytes ? Module.page.replayBytes.length : -1; },
  zolt_page_replay_copy: function (out) { HEAPU8.set(Module.page.replayBytes, out); },
  zolt_page_match: function (playing) { Module.page.match(playing !== 0); },
  zolt_page_colours: function (player1_rgb, player2_rgb) { Module.page.colours(player1_rgb, player2_rgb); },
  zolt_page_online_next: function (out, size) { return Module.page.onlineNext(HEAPU8, out, size); },
  zolt_page_online_send: function (text, size) { Module.page.onlineSend(UTF8ToString(text, size)); },
  zolt_page_refused_allocation: function () { return Module.page.refusedAllocation(); },
});
