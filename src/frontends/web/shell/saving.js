// Saving to the player's disk: this flight's recording as text and the picture shown as a PNG,
// each handed to the browser as a download under a name dated to the second, so that saves made
// one after another never overwrite each other.

function Download(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function Stamp() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}-${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
}

// A recording's text, in the script format the replay tool reads; a round's under its own name.
export function SaveRecording(text, name = `voxflight-${Stamp()}.txt`) {
  Download(new Blob([text], { type: "text/plain" }), name);
}

// The picture as the player sees it: `picture` is the canvas the page draws it into, the game's
// exact 320x200 frame or, at a render scale above 1, that many times larger.
export function SaveScreenshot(picture) {
  picture.toBlob((blob) => {
    if (blob !== null) Download(blob, `voxflight-${Stamp()}.png`);
  }, "image/png");
}
