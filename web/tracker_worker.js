// The tracker's worker: after emscripten's PingxiTracker (pingxi-tracker.js
// is this worker's script). The page's first message names the tracker's
// wasm and gives the targets' pictures; then each message is one camera
// picture, answered before the next is taken (the page sends the next only
// then), or a word to forget what was followed.
//   {wasm, targets: [{name, width, height, pixels}]}  ->  {ready: true} or {failed: reason}
//   {picture: {width, height, pixels}, fieldOfView, id} ->  {id, searched, cost, answers}
//   {forget: true}
let tracker = null;
let answerSize = 0;
const queue = [];

function look(message) {
  const { width, height, pixels } = message.picture;
  const began = performance.now();
  const picture = tracker._malloc(pixels.byteLength);
  const answers = tracker._malloc(targetCount * answerSize * 4);
  tracker.HEAPU8.set(new Uint8Array(pixels), picture);
  const searched = tracker._pingxi_tracker_look(picture, width, height, message.fieldOfView, answers) === 1;
  const out = new Float32Array(tracker.HEAPF32.buffer, answers, targetCount * answerSize).slice();
  tracker._free(picture);
  tracker._free(answers);
  postMessage({ id: message.id, searched, cost: performance.now() - began, answers: out.buffer }, [out.buffer]);
}

let targetCount = 0;
function handle(message) {
  if (message.forget)
    tracker._pingxi_tracker_forget();
  else if (message.picture)
    look(message);
}

self.onmessage = (event) => {
  const message = event.data;
  if (message.wasm) {
    PingxiTracker({ locateFile: () => message.wasm }).then((module) => {
      tracker = module;
      answerSize = tracker._pingxi_tracker_answer_size();
      for (const target of message.targets) {
        const name = tracker.allocateUTF8(target.name);
        const pixels = tracker._malloc(target.pixels.byteLength);
        tracker.HEAPU8.set(new Uint8Array(target.pixels), pixels);
        tracker._pingxi_tracker_target(name, pixels, target.width, target.height);
        tracker._free(pixels);
        tracker._free(name);
      }
      targetCount = message.targets.length;
      postMessage({ ready: true });
      queue.splice(0).forEach(handle);
    }, (error) => postMessage({ failed: String(error) }));
  } else if (tracker) {
    handle(message);
  } else {
    queue.push(message);
  }
};
