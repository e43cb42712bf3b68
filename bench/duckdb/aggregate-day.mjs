// node aggregate-day.mjs THREADS FOLDER: DuckDB aggregates a day's hourly files into the
// figures day processing gives (count, frequency extremes, mean and deviation, voltage
// extremes and mean, ROCOF and Delta extremes and values over the thresholds), and prints
// the time the query took.
import { DuckDBInstance } from '@duckdb/node-api';

const [threads, folder] = process.argv.slice(2);
const instance = await DuckDBInstance.create(':memory:', { threads: String(threads) });
const connection = await instance.connect();
const files = `${folder.replace(/'/g, "''")}/*.csv`;
// A line without voltage has four columns: its delta and ROCOF sit one column early.
const query = `
  WITH lines AS (
    SELECT f, CASE WHEN r IS NULL THEN 0 ELSE v END AS volt,
           CASE WHEN r IS NULL THEN v ELSE d END AS delta,
           CASE WHEN r IS NULL THEN d ELSE r END AS rocof
    FROM read_csv('${files}', header = false, auto_detect = false, delim = ',', quote = '', escape = '',
                  null_padding = true, ignore_errors = true, strict_mode = false,
                  columns = {'t': 'VARCHAR', 'f': 'DOUBLE', 'v': 'DOUBLE', 'd': 'DOUBLE',
                             'r': 'DOUBLE'})
    WHERE f IS NOT NULL AND f <> 0)
  SELECT count(*), min(f), max(f), avg(f), stddev_pop(f),
         min(volt) FILTER (WHERE volt > 0), max(volt), sum(volt) / count(*),
         max(rocof), min(rocof), max(delta), min(delta),
         count(*) FILTER (WHERE abs(rocof) >= 0.0035), count(*) FILTER (WHERE abs(delta) >= 0.0035)
  FROM lines`;
const start = process.hrtime.bigint();
const reader = await connection.runAndReadAll(query);
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
const row = reader.getRows()[0].map(String);
console.log(`${seconds.toFixed(4)} s  ${row[0]} samples, mean ${Number(row[3]).toFixed(6)} Hz, ` +
            `${Number(row[12]) + Number(row[13])} over threshold`);
