// Where a recording to play comes from: the file picker, a file dropped anywhere on the page, or
// the address given by ?play=. This file only fetches the text; the page hands it to the game.
// The save buttons are wired here too, so that every way a file enters or leaves the page is in
// one place.

// Reads a picked or dropped file and gives its text to `play(text, name)`; a file that cannot be
// read is explained in `notes`.
function LoadFile(file, play, notes) {
  file.text().then(
    (text) => play(text, file.name),
    (error) => (notes.textContent = `${file.name}: ${error}`),
  );
}

// handlers: { save(), screenshot(), play(text, name) }; `notes` is the line that explains a
// file that could not be read.
export function ListenToRecordings(handlers, notes) {
  document.getElementById("save-recording").addEventListener("click", handlers.save);
  document.getElementById("screenshot").addEventListener("click", handlers.screenshot);
  const picker = document.getElementById("load-recording");
  picker.addEventListener("change", () => {
    if (picker.files.length > 0) LoadFile(picker.files[0], handlers.play, notes);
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
    if (file) LoadFile(file, handlers.play, notes);
  });
}

// The text at `url` (from ?play=), fetched afresh each time; throws when it cannot be had.
export async function FetchRecording(url) {
  const response = await fetch(url, { cache: "no-cache" });
  if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
  return response.text();
}
