// Where a recording to play comes from: the file picker, a file dropped anywhere on the page, or
// the address given by ?play=. This file only fetches the bytes, at most `max_bytes` of them (the
// hosts' one limit for a recording); the page hands them to the game, which reads them as every
// host does (a byte-order mark skipped, UTF-8 in comments, nothing decoded or replaced here).
// The save buttons are wired here too, so that every way a file enters or leaves the page is in
// one place.

// The line for a recording over the limit.
export function TooLarge(name, max_bytes) {
  return `${name}: larger than ${max_bytes >> 20} MiB; not played`;
}

// Reads a picked or dropped file and gives its bytes to `play(bytes, name)`; a file that is too
// large (told before it is read) or cannot be read is explained in `notes`.
function LoadFile(file, play, notes, max_bytes) {
  if (file.size > max_bytes) {
    notes.textContent = TooLarge(file.name, max_bytes);
    return;
  }
  file.arrayBuffer().then(
    (buffer) => play(new Uint8Array(buffer), file.name),
    (error) => (notes.textContent = `${file.name}: ${error}`),
  );
}

// handlers: { save(), link(), challenge(), screenshot(), play(bytes, name) }; `notes` is the line that explains a
// file that could not be read; `max_bytes` the largest recording read.
export function ListenToRecordings(handlers, notes, max_bytes) {
  document.getElementById("save-recording").addEventListener("click", handlers.save);
  document.getElementById("copy-link").addEventListener("click", handlers.link);
  document.getElementById("challenge").addEventListener("click", handlers.challenge);
  document.getElementById("screenshot").addEventListener("click", handlers.screenshot);
  const picker = document.getElementById("load-recording");
  picker.addEventListener("change", () => {
    if (picker.files.length > 0) LoadFile(picker.files[0], handlers.play, notes, max_bytes);
    picker.value = "";
  });
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dragging");
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file) LoadFile(file, handlers.play, notes, max_bytes);
  });
}

// The bytes at `url` (from ?play=), fetched afresh each time, read no further than `max_bytes`;
// throws when they cannot be had or are more.
export async function FetchRecording(url, max_bytes) {
  const response = await fetch(url, { cache: "no-cache" });
  if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
  const reader = response.body.getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > max_bytes) {
      reader.cancel();
      throw new Error(`larger than ${max_bytes >> 20} MiB; not played`);
    }
    chunks.push(value);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}
