// The page of tavrin serve: everything it shows comes from the JSON API
// beside it, and every write carries the run's token, which the address
// printed by the server holds in its fragment (never sent to the server).
"use strict";

const TOKEN_KEY = "tavrin-token";
const SENSOR_POLL_MS = 1000;
const EVENT_POLL_MS = 2000;
const PLOT_WINDOW_MS = 5 * 60 * 1000;
const KIND_COLOURS = { temperatures: "#d1495b", fans: "#00798c", voltages: "#edae49" };
// The least span a plot's axis shows, in the sensor's unit, so that a
// reading's wobble of one count is not drawn as a square wave.
const LEAST_SPANS = { temperatures: 10, fans: 500, voltages: 0.5 };

const token = (() => {
  const match = /^#token=([0-9a-f]+)$/.exec(location.hash);
  if (match) {
    sessionStorage.setItem(TOKEN_KEY, match[1]);
    history.replaceState(null, "", location.pathname);
  }
  return sessionStorage.getItem(TOKEN_KEY) || "";
})();

function element(tag, properties = {}, children = []) {
  const node = Object.assign(document.createElement(tag), properties);
  for (const child of children) node.append(child);
  return node;
}

function show(text, isError = false) {
  const message = document.getElementById("message");
  message.textContent = text;
  message.className = isError ? "error" : "";
}

async function api(path, options = {}) {
  const response = await fetch("/api/" + path, options);
  const body = await response.json();
  if (!response.ok) throw new Error(body.error || "HTTP " + response.status);
  return body;
}

function post(path, body, type = "application/json") {
  return api(path, {
    method: "POST",
    headers: { "Content-Type": type, Authorization: "Bearer " + token },
    body: type === "application/json" ? JSON.stringify(body) : body,
  });
}

// A write's status, and for a save what the server says of when it takes effect.
function outcomeText(answer) {
  return answer.note ? answer.status + "; " + answer.note : answer.status;
}

// The catalogue

function valueEditor(item) {
  if (item.labels) {
    const select = element("select");
    item.labels.forEach((label, value) => {
      if (label !== null) select.append(element("option", { value: String(value), textContent: label, selected: value === item.value }));
    });
    return select;
  }
  const placeholder = item.sub_values ? item.sub_values.map((sub) => sub.name + "=" + sub.value).join(" ") : "";
  return element("input", { type: "text", value: item.sub_values ? "" : String(item.value ?? ""), placeholder });
}

function itemRow(item) {
  const row = element("tr", { id: "item-" + item.position });
  row.dataset.position = item.position;
  const status = element("td", { textContent: item.status, className: item.status.startsWith("success") ? "" : "bad" });
  const edit = element("td");
  if (item.writable) {
    const input = valueEditor(item);
    const write = async (request) => {
      try {
        const answer = await post("items/" + item.position, { value: input.value, ...request });
        row.replaceWith(itemRow(answer.item));
        show((item.name || item.id) + ": " + outcomeText(answer), !answer.ok);
      } catch (error) {
        show((item.name || item.id) + ": " + error.message, true);
      }
    };
    edit.append(element("div", { className: "edit" }, [
      input,
      element("button", { textContent: "Set", className: "set", onclick: () => write({ apply: true }) }),
      element("button", { textContent: "Save to the board", className: "save", onclick: () => write({ save: true }) }),
    ]));
  }
  row.append(
    element("td", { textContent: item.id, className: "id" }),
    element("td", { textContent: item.name ?? "-", className: "name" }),
    element("td", { textContent: item.text, className: "value" }),
    element("td", { textContent: item.range_text }),
    status,
    edit,
  );
  return row;
}

async function loadCatalogue() {
  const { groups } = await api("catalogue");
  const container = document.getElementById("groups");
  container.replaceChildren();
  for (const group of groups) {
    const head = element("tr", {}, ["ID", "Name", "Value", "Range", "Status", ""].map((text) => element("th", { textContent: text })));
    container.append(
      element("h3", { textContent: "Group " + group.group + " (" + group.items.length + " items)" }),
      element("table", { className: "items" }, [element("thead", {}, [head]), element("tbody", {}, group.items.map(itemRow))]),
    );
  }
}

// Per-core ratios

async function loadRatios() {
  const { cores, ranges } = await api("ratios");
  const select = document.getElementById("ratio-core");
  const chosen = select.value;
  select.replaceChildren(...cores.map((core) => element("option", { value: core.core, textContent: core.core })));
  if (chosen) select.value = chosen;
  const input = document.getElementById("ratio-value");
  const updateRange = () => {
    const range = ranges[select.value[0]];
    Object.assign(input, { min: range.lowest, max: range.highest, placeholder: range.lowest + " to " + range.highest });
  };
  select.onchange = updateRange;
  updateRange();
  const table = document.getElementById("ratio-table");
  table.replaceChildren(
    element("tr", {}, cores.map((core) => element("th", { textContent: core.core }))),
    element("tr", {}, cores.map((core) => element("td", { textContent: core.ratio ?? "-" }))),
  );
}

document.getElementById("ratio-form").addEventListener("submit", async (event) => {
  event.preventDefault();
  const core = document.getElementById("ratio-core").value;
  try {
    const answer = await post("ratios", {
      core,
      ratio: Number(document.getElementById("ratio-value").value),
      apply: document.getElementById("ratio-apply").checked,
      save: document.getElementById("ratio-save").checked,
    });
    show(core + ": " + outcomeText(answer), !answer.ok);
    await loadRatios();
  } catch (error) {
    show(core + ": " + error.message, true);
  }
});

// Sensor plots

const plots = { sensors: [], samples: [], last: 0, canvases: [] };

function buildPlots(sensors) {
  plots.sensors = sensors;
  const container = document.getElementById("plots");
  container.replaceChildren();
  plots.canvases = sensors.map((sensor, index) => {
    const canvas = element("canvas", { className: "sensor-plot", width: 520, height: 180 });
    canvas.dataset.sensor = sensor.name;
    const reading = element("span", { className: "reading" });
    container.append(element("div", { className: "plot" }, [element("div", { className: "title" }, [sensor.name, reading]), canvas]));
    return { canvas, reading, index };
  });
}

function formatted(value, sensor) {
  if (value === null || value === undefined) return "-";
  const digits = sensor.kind === "fans" ? 0 : sensor.kind === "voltages" ? 3 : 1;
  return value.toFixed(digits) + " " + sensor.unit;
}

function drawPlot({ canvas, reading, index }) {
  const sensor = plots.sensors[index];
  const points = plots.samples.filter((sample) => sample.values[index] !== null).map((sample) => [sample.t, sample.values[index]]);
  const context = canvas.getContext("2d");
  const { width, height } = canvas;
  context.clearRect(0, 0, width, height);
  canvas.dataset.points = points.length;
  reading.textContent = formatted(points.length ? points[points.length - 1][1] : null, sensor);
  if (!points.length) return;
  canvas.dataset.firstTime = points[0][0];
  canvas.dataset.lastTime = points[points.length - 1][0];
  // The window grows with the history up to its length, so that a young
  // history fills the plot.
  const end = points[points.length - 1][0];
  const start = Math.max(points[0][0], end - PLOT_WINDOW_MS);
  const duration = end - start || 1;
  let low = Math.min(...points.map((point) => point[1]));
  let high = Math.max(...points.map((point) => point[1]));
  const margin = (high - low) * 0.1;
  const span = Math.max(high - low + 2 * margin, LEAST_SPANS[sensor.kind] || 1);
  const middle = (low + high) / 2;
  low = middle - span / 2;
  high = middle + span / 2;
  canvas.dataset.span = span;
  const pad = 24;
  const x = (t) => pad + ((t - start) / duration) * (width - 2 * pad);
  const y = (v) => height - pad - ((v - low) / (high - low)) * (height - 2 * pad);
  context.strokeStyle = "#c9d1da";
  context.strokeRect(pad, pad, width - 2 * pad, height - 2 * pad);
  context.fillStyle = "#5a6776";
  context.font = "16px sans-serif";
  context.fillText(formatted(high, sensor), pad + 4, pad - 6);
  context.fillText(formatted(low, sensor), pad + 4, height - 6);
  const seconds = ((end - start) / 1000).toFixed(0) + " s";
  context.fillText(seconds, width - pad - context.measureText(seconds).width, height - 6);
  context.strokeStyle = KIND_COLOURS[sensor.kind] || "#333";
  context.lineWidth = 3;
  context.beginPath();
  points.forEach(([t, v], i) => (i ? context.lineTo(x(t), y(v)) : context.moveTo(x(t), y(v))));
  context.stroke();
  context.fillStyle = context.strokeStyle;
  for (const [t, v] of points) context.fillRect(x(t) - 2, y(v) - 2, 4, 4);
}

async function pollSensors() {
  try {
    const { sensors, now_ms: now, samples } = await api("sensors?since=" + plots.last);
    if (plots.sensors.length !== sensors.length) buildPlots(sensors);
    plots.samples = plots.samples.concat(samples).filter((sample) => sample.t > now - PLOT_WINDOW_MS);
    if (samples.length) plots.last = samples[samples.length - 1].t;
    document.getElementById("board-clock").textContent = (now / 1000).toFixed(1) + " s";
    plots.canvases.forEach(drawPlot);
  } catch (error) {
    show("sensors: " + error.message, true);
  }
}

// Events

// As tavrin events prints it: the cause, the board's time, and the run it
// happened in when that is known.
const RESET_NAMES = { "watchdog": "watchdog reset", "warm-reset": "warm reset", "power-cycle": "power cycle" };

function resetText(reset) {
  const text = (RESET_NAMES[reset.cause] ?? reset.cause) + " at " + (reset.time_ms / 1000).toFixed(3) + " s";
  return reset.run === null ? text : text + ", in the run of: " + reset.run;
}

async function pollEvents() {
  try {
    const { resets } = await api("events");
    const list = document.getElementById("event-list");
    const items = resets.map((reset) => element("li", { textContent: resetText(reset) }));
    list.replaceChildren(...(items.length ? items : [element("li", { textContent: "No resets recorded." })]));
  } catch (error) {
    show("events: " + error.message, true);
  }
}

async function powerEvent(event) {
  try {
    const answer = await post("power", { event });
    show(answer.event + ": the firmware booted" + (answer.flashed ? ", flashing the capsule staged for it" : ""));
    await Promise.all([loadCatalogue(), loadRatios(), pollEvents(), loadFirmware()]);
  } catch (error) {
    show(event + ": " + error.message, true);
  }
}

document.getElementById("power-reset").addEventListener("click", () => powerEvent("reset"));
document.getElementById("power-cycle").addEventListener("click", () => powerEvent("power-cycle"));

// Firmware

async function loadFirmware() {
  const info = document.getElementById("firmware-info");
  try {
    info.textContent = (await api("firmware")).output;
  } catch (error) {
    info.textContent = error.message;
  }
}

document.getElementById("capsule-form").addEventListener("submit", async (event) => {
  event.preventDefault();
  const result = document.getElementById("capsule-result");
  const file = document.getElementById("capsule-file").files[0];
  result.textContent = "checking " + file.name + "...";
  try {
    const answer = await post("firmware/check", await file.arrayBuffer(), "application/octet-stream");
    result.textContent = (answer.ok ? "accepted\n" : "refused\n") + answer.output;
  } catch (error) {
    result.textContent = error.message;
  }
});

async function start() {
  if (!token) show("No token: open the address that tavrin serve printed to make changes.", true);
  await Promise.all([loadCatalogue(), loadRatios(), pollSensors(), pollEvents(), loadFirmware()]);
  setInterval(pollSensors, SENSOR_POLL_MS);
  setInterval(pollEvents, EVENT_POLL_MS);
  document.body.dataset.ready = "true";
}

start().catch((error) => show(error.message, true));
