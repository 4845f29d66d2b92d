#include "present/frame_fit_script.h"

namespace vellox {

// A frame's height is set when something can have changed its content's:
// the frame's document parsed and loaded, a picture or a font of it arrived
// (their load events, caught on the way down), the window's width changed.
// The frames' contents run no scripts, so nothing else moves them. No
// resize observer: a content whose height follows its frame's (a
// min-height of the viewport, heights in %) would grow with every fit, and
// the engine reports each such turn as a loop on standard error. Fits are
// gathered into the next animation frame (a timer in a page never shown).
// The root hides its vertical overflow, so that no scroll bar comes and goes
// with the height and changes the content's width; the horizontal one stays,
// and is counted.
std::string_view FrameFitScript() {
  return R"((function () {
  var queued = [];
  // The next animation frame, or a short timer, whichever comes first: a
  // page never shown (the print copy) gets no animation frames.
  function later(run) {
    var done = false;
    function once() {
      if (done) return;
      done = true;
      run();
    }
    requestAnimationFrame(once);
    setTimeout(once, 50);
  }
  function fit(frame) {
    var doc = frame.contentDocument;
    // Not the blank document a frame holds before its own: a frame made
    // 0 px tall by it is one the engine stops laying out.
    if (!doc || !doc.documentElement || doc.URL === 'about:blank') return;
    var root = doc.documentElement;
    root.style.overflowY = 'hidden';
    var height = Math.ceil(root.getBoundingClientRect().height);
    if (root.scrollWidth > root.clientWidth && frame.contentWindow)
      height += Math.max(0, frame.contentWindow.innerHeight - root.clientHeight);
    if (frame.style.height !== height + 'px') frame.style.height = height + 'px';
  }
  function flush() {
    var frames = queued;
    queued = [];
    for (var i = 0; i < frames.length; ++i) fit(frames[i]);
  }
  function queue(frame) {
    if (queued.indexOf(frame) >= 0) return;
    if (queued.length === 0) later(flush);
    queued.push(frame);
  }
  function watch(frame) {
    var doc = frame.contentDocument;
    if (!doc || frame.vxWatched === doc) return;
    frame.vxWatched = doc;
    var refit = function () { queue(frame); };
    doc.addEventListener('DOMContentLoaded', refit);
    doc.addEventListener('load', refit, true);
    doc.addEventListener('error', refit, true);
    if (doc.fonts && doc.fonts.ready) doc.fonts.ready.then(refit);
    queue(frame);
  }
  // Until a frame's own document is there (it replaces a blank one while
  // the page loads), it is looked for at each animation frame, for some
  // twenty seconds at most; its load event catches a later one.
  function follow(frame, framesLeft) {
    watch(frame);
    var doc = frame.contentDocument;
    if (framesLeft > 0 && (!doc || doc.readyState !== 'complete' || doc.URL === 'about:blank'))
      later(function () { follow(frame, framesLeft - 1); });
  }
  var frames = document.querySelectorAll('iframe.vx-html');
  for (var i = 0; i < frames.length; ++i) {
    (function (frame) {
      // At once: the page's load, which waits for its frames', finds them fitted.
      frame.addEventListener('load', function () { watch(frame); fit(frame); });
      follow(frame, 1200);
    })(frames[i]);
  }
  var width = window.innerWidth;
  window.addEventListener('resize', function () {
    if (window.innerWidth === width) return;
    width = window.innerWidth;
    for (var i = 0; i < frames.length; ++i) queue(frames[i]);
  });
})();
)";
}

}  // namespace vellox
